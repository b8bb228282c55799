#pragma once

#include <string>

namespace test_support {

// An X server of the test's own (Xvfb, no window manager) on a free display number, ended
// by its pid when the object goes. Tests of real windows run against it.
class PrivateXServer {
public:
    // A screen of that many pixels; `ok()` tells whether it started.
    PrivateXServer(int width, int height);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    static bool available();
    bool ok() const { return pid_ > 0; }
    // ":93", for DISPLAY.
    const std::string& display() const { return display_; }

private:
    int pid_ = -1;
    std::string display_;
};

}  // namespace test_support
