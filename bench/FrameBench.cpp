// One frame of the demo screen drawn by the software renderer at iPad size, as a window
// without GPU (and every screenshot) draws it.
#include <benchmark/benchmark.h>

#include "app/DemoScreen.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/render/OffscreenCanvas.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"

namespace {

void DrawDemoFrame(benchmark::State& state) {
    platform::RunLoop::markCurrentAsMain();
    platform::Clock::useVirtualTime();
    platform::Device::configure(platform::DeviceProfile::forClass(platform::DeviceClass::iPad));
    auto window = std::make_shared<platform::Window>();
    window->setRootViewController(std::make_shared<app::DemoViewController>());
    window->makeKeyAndVisible();
    auto surface = platform::OffscreenCanvas::create(1024, 768);
    double time = 0;
    for (auto _ : state) {
        surface->canvas().clear(platform::Color::black());
        platform::ViewRenderer::render(*window, surface->canvas(), {}, time);
        time += 1.0 / 60;
    }
}
BENCHMARK(DrawDemoFrame)->Unit(benchmark::kMillisecond);

}  // namespace
