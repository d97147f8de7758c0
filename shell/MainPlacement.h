#pragma once
// Where the main window stands between runs: its place and size in twips, in the settings store.
#include <QRect>

class ISettingsStore;

namespace MainPlacement {

// The stored place, or the fallback when a value is missing or unreadable, the size is not
// positive, or too little of the window would lie on any screen.
QRect Stored(const ISettingsStore& settings, const QRect& fallback);
void Store(ISettingsStore& settings, const QRect& twips);

} // namespace MainPlacement
