#pragma once

#include <string>

namespace stage {

// A node that can show a named frame. Frame animations drive it; a sprite implements it by
// showing the sheet frame of that name.
class FrameTarget {
public:
    virtual void showFrame(const std::string& name) = 0;

protected:
    ~FrameTarget() = default;
};

} // namespace stage
