/*
 * Tests the theme quote controller against a recorded quote side, and the floating chart through
 * its computed points, its recorded text and a stored picture. Connection changes reach the
 * controller through the shared netStatus signal, and the outcome is read from the list of sent
 * registrations. The chart tests call Fill before anything else, because the points and the axis
 * step come from it, and then Paint into a recording context or a bitmap.
 */
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/browser/market_tcxk_controller.h"
#include "app/browser/market_tcxk_floating_frame.h"
#include "datacenter/data_center_signals.h"
#include "gtest/gtest.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/recording_dc.h"
#include "platform/gfx/surface.h"

namespace {

namespace structs = data_center::structs;

// The quote side of a controller under test: registrations recorded, the
// connection and the answer as the test sets them.
struct RecordingQuotes {
  bool connected = true;
  bool accept = true;
  std::vector<structs::RegStockHq_req> sent;
  // The callbacks hold this object's address, so a test can change connected or accept between
  // calls and the controller sees it at once. The object has to outlive the controller, which is
  // why tests declare it first.
  CMarketTcxkController::QuoteSide Side() {
    return {[this] { return connected; },
            [this](const structs::RegStockHq_req& req, int32_t* id) {
              // A refused request is recorded too, so the size of sent counts attempts and not
              // successes.
              sent.push_back(req);
              *id = static_cast<int32_t>(sent.size());
              return accept;
            }};
  }
  // Reads the first stock only, giving for example "reg 8:885301"; it is empty when nothing was
  // sent.
  std::string Last() const {
    if (sent.empty())
      return "";
    const auto& r = sent.back();
    return (r.ePushFlag == structs::E_HQ_PUSH_REG ? "reg " : "cancel ") +
           std::to_string(r.stocks[0].market) + ":" + r.stocks[0].code;
  }
};

class Listener : public ITcxkHandle {
 public:
  void OnThemeQuote(const data_center::StockHqRecord& r) override { codes.push_back(r.code); }
  bool IsPanelVisible() override { return visible; }
  // The controller asks for this on a reconnection; false plays a hidden panel.
  bool visible = true;
  std::vector<std::string> codes;
};

void NetStatus(int32_t state) {
  structs::NetStatus s;
  s.state = state;
  data_center::DataCenterSignals::GetInstance()->netStatus(s);
}

TEST(TcxkControllerTest, FollowsOneThemeAndSwitchesByCancellingFirst) {
  RecordingQuotes quotes;
  Listener listener;
  CMarketTcxkController controller;
  controller.set_quote_side(quotes.Side());
  controller.set_listener(&listener);
  controller.Stop();
  // Stopping before a theme is set has nothing to cancel and sends nothing.
  EXPECT_TRUE(quotes.sent.empty());
  controller.SetTheme("885301");
  controller.SetTheme("885301");
  ASSERT_EQ(quotes.sent.size(), 1u);
  EXPECT_EQ(quotes.Last(), "reg 8:885301");
  EXPECT_EQ(quotes.sent[0].kind, 12);
  controller.SetTheme("885302");
  // The three are the first registration, the cancellation of 885301 and the registration of
  // 885302. Setting 885301 a second time added none.
  ASSERT_EQ(quotes.sent.size(), 3u);
  EXPECT_EQ(quotes.sent[1].ePushFlag, structs::E_HQ_PUSH_CANCEL);
  EXPECT_EQ(quotes.sent[1].stocks[0].code, "885301");
  EXPECT_EQ(quotes.Last(), "reg 8:885302");

  // Only the followed code in market 8 reaches the panel.
  structs::RegStockHq_ans ans;
  data_center::StockHqRecord r;
  r.market = 1;
  r.code = "885302";
  ans.stocks.push_back(r);
  structs::ResultMsg ok;
  // The request is left empty, so the record's own market and code have to decide. Here the code
  // is right and the market is not.
  controller.OnRegStockHqAnswer(ans, {}, ok);
  EXPECT_TRUE(listener.codes.empty());
  ans.stocks[0].market = 8;
  controller.OnRegStockHqAnswer(ans, {}, ok);
  EXPECT_EQ(listener.codes, (std::vector<std::string>{"885302"}));
}

TEST(TcxkControllerTest, ReconnectionRegistersAgainOnlyWhileShown) {
  RecordingQuotes quotes;
  Listener listener;
  CMarketTcxkController controller;
  controller.set_quote_side(quotes.Side());
  controller.set_listener(&listener);
  controller.SetTheme("885301");
  NetStatus(structs::NET_STATE_DISCONNECTED);
  // A lost connection only drops the registered state; no cancellation is sent, as the count of 2
  // after reconnecting shows.
  EXPECT_FALSE(controller.registered());
  NetStatus(structs::NET_STATE_CONNECTED);
  EXPECT_EQ(quotes.sent.size(), 2u);
  EXPECT_TRUE(controller.registered());
  listener.visible = false;
  NetStatus(structs::NET_STATE_DISCONNECTED);
  NetStatus(structs::NET_STATE_CONNECTED);
  EXPECT_EQ(quotes.sent.size(), 2u);
  EXPECT_FALSE(controller.registered());
  NetStatus(7);  // another status changes nothing
  EXPECT_EQ(quotes.sent.size(), 2u);
  // Refused: the next start tries again; offline: nothing goes out.
  quotes.accept = false;
  controller.Start();
  EXPECT_FALSE(controller.registered());
  quotes.connected = false;
  controller.Start();
  // The third entry is the refused attempt; the offline start added none.
  EXPECT_EQ(quotes.sent.size(), 3u);
  quotes.connected = true;
  quotes.accept = true;
  controller.Start();
  EXPECT_TRUE(controller.registered());
  controller.Stop();
  EXPECT_EQ(quotes.Last(), "cancel 8:885301");
}

// Dates ascend from 20261201, so the last one is the latest. They are real calendar days only up
// to n = 31.
std::vector<int32_t> Days(int n) {
  std::vector<int32_t> days;
  for (int i = 0; i < n; ++i)
    days.push_back(20261201 + i);
  return days;
}

std::vector<gfx::DcOp> Texts(HDC dc) {
  std::vector<gfx::DcOp> out;
  for (gfx::DcOp& op : gfx::TakeRecordedOps(dc)) {
    if (op.kind == gfx::DcOp::kText)
      out.push_back(op);
  }
  return out;
}

// Needs the whole text to match and returns the first hit, or null. The pointer goes into ops, so
// that vector has to outlive it.
const gfx::DcOp* FindText(const std::vector<gfx::DcOp>& ops, const std::wstring& text) {
  for (const gfx::DcOp& op : ops) {
    if (op.text == text)
      return &op;
  }
  return nullptr;
}

// The pixels of |bmp| that differ from the picture at |golden| by more
// than 64 in a channel (a few edge pixels of smoothed text may vary);
// every pixel when the picture is missing or of another size.
int DifferingPixels(HBITMAP bmp, const std::string& golden) {
  cairo_surface_t* have = gfx::GetBitmapSurface(bmp);
  HBITMAP want_bmp = gfx::LoadBitmapFromFile(golden);
  cairo_surface_t* want = want_bmp ? gfx::GetBitmapSurface(want_bmp) : nullptr;
  const int w = have ? cairo_image_surface_get_width(have) : 0;
  const int h = have ? cairo_image_surface_get_height(have) : 0;
  int differing = w * h;
  if (want && w == cairo_image_surface_get_width(want) &&
      h == cairo_image_surface_get_height(want)) {
    // Cairo may still hold pending drawing, so both surfaces are flushed before their bytes are
    // read.
    cairo_surface_flush(have);
    cairo_surface_flush(want);
    differing = 0;
    for (int y = 0; y < h; ++y) {
      // Rows are found by the stride, which can be larger than four bytes times the width.
      const unsigned char* a =
          cairo_image_surface_get_data(have) + y * cairo_image_surface_get_stride(have);
      const unsigned char* b =
          cairo_image_surface_get_data(want) + y * cairo_image_surface_get_stride(want);
      for (int x = 0; x < w * 4; x += 4) {
        for (int c = 0; c < 4; ++c) {
          if (std::abs(a[x + c] - b[x + c]) > 64) {
            ++differing;
            // One channel is enough; leaving the loop here counts a pixel once however many of its
            // channels differ.
            break;
          }
        }
      }
    }
  }
  if (want_bmp)
    ::DeleteObject(want_bmp);
  return differing;
}

TEST(TcxkFloatingFrameTest, AllCountsZeroStillGiveAnAxisAndNoMarkers) {
  MarketTcxkFloatingFrame frame;
  ThemeStarRecord star;
  star.name = L"人工智能";
  star.changeRatio = -15;
  star.heat = 2;
  frame.Fill(20261215, Days(15), star, {});
  // The step does not fall below 1, even though every count is 0.
  EXPECT_EQ(frame.count_step(), 1);
  for (const auto& [day, p] : frame.count_points()) {
    // 288 is the height of the zero line, and a marker whose left is 0 means that no marker is
    // drawn.
    EXPECT_EQ(p.y, 288);
    EXPECT_EQ(p.marker.left, 0);
  }
  // Without history only the live day (the latest of the 15) has a heat
  // marker.
  for (const auto& [day, p] : frame.heat_points())
    EXPECT_EQ(p.marker.left != 0, day == 20261215) << day;
  HDC dc =
      gfx::CreateRecordingDc(MarketTcxkFloatingFrame::kWidth, MarketTcxkFloatingFrame::kHeight);
  frame.Paint(dc);
  const std::vector<gfx::DcOp> texts = Texts(dc);
  // The change ratio is in hundredths of a percent, so -15 reads -0.15%.
  const gfx::DcOp* change = FindText(texts, L"-0.15%");
  ASSERT_NE(change, nullptr);
  // A COLORREF holds blue, green, red from the high byte down, so this is red 0x00, green 0xE3,
  // blue 0x3F.
  EXPECT_EQ(change->color, static_cast<COLORREF>(0x3FE300));
  // The right axis from 8 steps down to 0.
  EXPECT_NE(FindText(texts, L"8"), nullptr);
  EXPECT_NE(FindText(texts, L"0"), nullptr);
  EXPECT_NE(FindText(texts, L"热度 2"), nullptr);
  ::DeleteDC(dc);
}

TEST(TcxkFloatingFrameTest, HistoryAndTheLiveDayPlaceTheMarkers) {
  MarketTcxkFloatingFrame frame;
  ThemeStarRecord star;
  star.name = L"光伏";
  star.heat = 3;
  star.limitUpCount = 17;
  star.changeRatio = 312;
  const std::vector<int32_t> days = Days(10);  // fewer than 15 days
  // A history row is date, heat rank and count. The last row has 9 and 1 for the live day, but the
  // star's 3 and 17 take their place.
  frame.Fill(days.back(), days, star, {{days[0], 5, 4}, {days[1], 30, 2}, {days.back(), 9, 1}});
  EXPECT_EQ(frame.count_step(), 3);  // ceil(17 / 8)
  const auto& heat = frame.heat_points();
  // Rank 5 lies four places of 5.5 below the first rank's height of 112, which gives 134.
  EXPECT_EQ(heat.at(days[0]).y, 90 + 22 + static_cast<int>(4 * 5.5));
  EXPECT_EQ(heat.at(days[0]).label, L"5");
  EXPECT_EQ(heat.at(days[1]).marker.left, 0);  // rank 30: not among the hottest
  EXPECT_EQ(heat.at(days[1]).y, 285);
  EXPECT_EQ(heat.at(days.back()).label, L"3");  // the live value wins
  EXPECT_EQ(frame.count_points().at(days.back()).label, L"17");
  // One axis step is 22 pixels high and covers 3 counts, so a count of 4 rises 29.33, cut to 29,
  // and y is 259.
  EXPECT_EQ(frame.count_points().at(days[0]).y, 288 - static_cast<int>(4 * (22.0f / 3)));

  // The frame painted into a bitmap matches the picture kept with the
  // tests (the gallery stage shows the same painting over its own sample).
  HDC screen = ::CreateCompatibleDC(nullptr);
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, MarketTcxkFloatingFrame::kWidth,
                                         MarketTcxkFloatingFrame::kHeight);
  // The former bitmap is kept to be selected back, since a bitmap still selected into a context
  // must not be deleted.
  HGDIOBJ old = ::SelectObject(screen, bmp);
  frame.Paint(screen);
  ::SelectObject(screen, old);
  const std::string out = std::string(VSKA_BINARY_DIR) + "/test_output";
  std::filesystem::create_directories(out);
  // Written before the comparison, so the picture is there to look at when the test fails.
  EXPECT_TRUE(gfx::WritePng(bmp, out + "/tcxk_frame.png"));
  const std::string golden =
      std::string(VSKA_SOURCE_DIR) + "/app/browser/tests/data/tcxk_frame.png";
  // With the variable set, the stored picture is replaced first and the comparison below then
  // reads the new one.
  if (std::getenv("VSKA_UPDATE_GOLDEN"))
    EXPECT_TRUE(gfx::WritePng(bmp, golden));
  EXPECT_LE(DifferingPixels(bmp, golden), 8)
      << "compare " << out << "/tcxk_frame.png with " << golden;
  ::DeleteObject(bmp);
  ::DeleteDC(screen);
}

}  // namespace
