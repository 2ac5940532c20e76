// Layout and widget controls: the page-tag strip's layout with 30 tags
// (goal ≤ 0.5 ms), CUrlImageUI::SetUrl in each download state (goal ≤ 1 ms:
// it never waits for a download), and 100 URL images changing their URLs
// while their list scrolls (goal: no UI-loop step over 16 ms; the longest
// step is the "max_step_ms" counter). Downloads go through a downloader that
// takes 200 ms per picture, so changes always meet running downloads.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/controls/layout_controls.h"
#include "app/controls/tag_tab_ui.h"
#include "app/controls/url_image_ui.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"

namespace {

void Register() {
  static bool done = false;
  if (done)
    return;
  done = true;
  for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses())
    DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
}

struct Scene {
  explicit Scene(const std::wstring& body) {
    Register();
    DuiLib::CDialogBuilder builder;
    const std::wstring xml =
        L"<Window size=\"1400,400\"><Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>"
        L"<VerticalLayout name=\"root\">" +
        body + L"</VerticalLayout></Window>";
    root = builder.Create(xml.c_str(), nullptr, nullptr, &pm);
    pm.AttachDialog(root);
    pm.UpdateLayout();
  }
  DuiLib::CPaintManagerUI pm;
  DuiLib::CControlUI* root = nullptr;
};

void BM_TagTabUpdateLayout30(benchmark::State& state) {
  std::wstring body =
      L"<HorizontalLayout height=\"30\"><TagTabLayout name=\"strip\" itemMinWidth=\"60\">";
  for (int i = 0; i < 30; ++i)
    body += L"<CloseTab name=\"t" + std::to_wstring(i) +
            L"\" width=\"120\" tabtype=\"1\" group=\"g\""
            L" closebtnsize=\"16,16\" closebtnpadding=\"0,4,9,0\"/>";
  body += L"</TagTabLayout></HorizontalLayout>";
  Scene s(body);
  auto* strip = static_cast<DuiLib::CTagTabLayoutUI*>(s.pm.FindControl(L"strip"));
  strip->SetAvailableWidth(1270);
  strip->ExtendToFullWidth();
  strip->UpdateLayout();  // Overflow known: the button is reserved.
  for (auto _ : state) {
    strip->UpdateLayout();
    benchmark::DoNotOptimize(strip->GetVisibleCount());
  }
  state.counters["visible"] = strip->GetVisibleCount();
}
BENCHMARK(BM_TagTabUpdateLayout30);

std::string CacheDir() {
  static const std::string dir = [] {
    std::string d = std::filesystem::temp_directory_path().string() + "/url_image_bench_" +
                    std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// A download of 200 ms that writes a small file.
bool SlowDownload(const std::wstring&, const std::wstring& path, int) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::ofstream(sysapi::WideToUtf8(path)) << "x";
  return true;
}

void WaitForDownloads(const std::vector<DuiLib::CUrlImageUI*>& images) {
  for (DuiLib::CUrlImageUI* u : images)
    while (u->IsDownloading())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// range(0): 0 = a cached picture, 1 = a new picture (starts a download),
// 2 = a new picture while the previous download still runs.
void BM_SetUrl(benchmark::State& state) {
  DuiLib::CUrlImageUI::SetDownloader(&SlowDownload);
  DuiLib::CUrlImageUI image;
  image.SetCacheDir(sysapi::Utf8ToWide(CacheDir()));
  const int mode = static_cast<int>(state.range(0));
  const std::wstring cached = L"http://127.0.0.1:1/cached.png";
  std::ofstream(
      sysapi::WideToUtf8(DuiLib::CUrlImageUI::CachePath(sysapi::Utf8ToWide(CacheDir()), cached)))
      << "x";
  long n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    image.SetUrl(L"");
    if (mode == 2)
      image.SetUrl(L"http://127.0.0.1:1/running" + std::to_wstring(n) + L".png");
    const std::wstring url = mode == 0 ? cached
                                       : L"http://127.0.0.1:1/new" + std::to_wstring(n) + L"_" +
                                             std::to_wstring(::getpid()) + L".png";
    ++n;
    state.ResumeTiming();
    image.SetUrl(url);
  }
  WaitForDownloads({&image});
  DuiLib::CUrlImageUI::SetDownloader(nullptr);
}
BENCHMARK(BM_SetUrl)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// 100 URL images in a scrolling list; each step scrolls by a row and gives
// every image a new URL, as a list of avatars does while scrolling.
void BM_ScrollingUrlImages(benchmark::State& state) {
  DuiLib::CUrlImageUI::SetDownloader(&SlowDownload);
  std::wstring body = L"<VerticalLayout name=\"list\" vscrollbar=\"true\" height=\"400\">";
  for (int i = 0; i < 100; ++i)
    body += L"<UrlImage name=\"u" + std::to_wstring(i) + L"\" height=\"40\" cachedir=\"" +
            sysapi::Utf8ToWide(CacheDir()) + L"\"/>";
  body += L"</VerticalLayout>";
  Scene s(body);
  auto* list = static_cast<DuiLib::CContainerUI*>(s.pm.FindControl(L"list"));
  std::vector<DuiLib::CUrlImageUI*> images;
  for (int i = 0; i < 100; ++i)
    images.push_back(
        static_cast<DuiLib::CUrlImageUI*>(s.pm.FindControl((L"u" + std::to_wstring(i)).c_str())));
  // Fonts and caches are set up by the first paint, not measured.
  DeleteObject(s.pm.RenderToBitmap());
  double max_ms = 0, max_set_ms = 0;
  long step = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    list->SetScrollPos(SIZE{0, static_cast<int>((step * 40) % 3600)});
    for (int i = 0; i < 100; ++i)
      images[i]->SetUrl(L"http://127.0.0.1:1/a" + std::to_wstring(step) + L"_" +
                        std::to_wstring(i) + L".png");
    max_set_ms = std::max(
        max_set_ms,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    HBITMAP bmp = s.pm.RenderToBitmap();
    DeleteObject(bmp);
    ++step;
    max_ms = std::max(
        max_ms,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["max_step_ms"] = max_ms;
  state.counters["max_seturls_ms"] = max_set_ms;
  WaitForDownloads(images);
  DuiLib::CUrlImageUI::SetDownloader(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(CacheDir(), ec);
}
BENCHMARK(BM_ScrollingUrlImages)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
