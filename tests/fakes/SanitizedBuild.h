#pragma once
// The test command also runs every test built with AddressSanitizer and UBSan, which makes
// Kolvar's own code several times slower (the record walk: about eight times). A time limit that
// guards the order of an algorithm, not a time-out of the program, is multiplied by this; a fault
// it guards against (a walk that copies the rest of the text for every record) stays far above it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int SanitizerSlowdown = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int SanitizerSlowdown = 10;
#else
inline constexpr int SanitizerSlowdown = 1;
#endif
#else
inline constexpr int SanitizerSlowdown = 1;
#endif
