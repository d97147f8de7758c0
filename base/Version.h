#pragma once
// The program's version. Keep in step with project(VERSION) in the top CMakeLists.txt.
#include <QString>

namespace KolvarVersion {
constexpr int Major = 4;
constexpr int Minor = 0;
constexpr int Revision = 0;
} // namespace KolvarVersion

// Major, ".", minor and revision as decimal numbers without leading zeros and without a separator
// between minor and revision: 4.0.0 reads "4.00", 4.1.12 reads "4.112".
inline QString VersionText(int major = KolvarVersion::Major, int minor = KolvarVersion::Minor,
                           int revision = KolvarVersion::Revision) {
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) +
           QString::number(revision);
}
