#pragma once

#include <string>

namespace plugins {

/// The application's way of sharing a text with other applications (on the phone, the
/// activity's static method "shareString", which opens the system's share sheet).
class SharePlugin {
  public:
    virtual ~SharePlugin() = default;

    virtual void shareString(const std::string& text) = 0;
};

}  // namespace plugins
