#pragma once
// The test command also runs every test built with AddressSanitizer and UBSan, which makes
// Kolvar's code several times slower. Where a test's own time limit is tight (never one of the
// program's), it allows for that, by a factor it states with what it measured.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool SanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool SanitizedBuild = true;
#else
inline constexpr bool SanitizedBuild = false;
#endif
#else
inline constexpr bool SanitizedBuild = false;
#endif
