#pragma once

namespace Engine {

// The size of the window's drawable in pixels (the default render target).
// Set by the app shell; tests set it themselves.
class Screen {
public:
    static int Width() { return _width; }
    static int Height() { return _height; }
    static float Dpi() { return _dpi; }
    static void SetSize(int width, int height) {
        _width = width > 0 ? width : 1;
        _height = height > 0 ? height : 1;
    }
    static void SetDpi(float dpi) { _dpi = dpi; }

private:
    static inline int _width = 540;
    static inline int _height = 960;
    static inline float _dpi = 96.0f;
};

}  // namespace Engine
