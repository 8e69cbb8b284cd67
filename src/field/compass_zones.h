#pragma once

/// Where a magnetic compass cannot be trusted: it is unreliable where the
/// horizontal intensity H is below the first limit (nT), and to be used
/// with caution below the second. corvane-batch flags such points and
/// corvane-map shades such zones.

namespace corvane::field {

constexpr float blackoutIntensity = 2000.0f;
constexpr float cautionIntensity = 6000.0f;

}  // namespace corvane::field
