/*
 * Runs the life of a chart's drawings: mouse events drive a small state machine (idle, placing,
 * moving, dragging a handle) that edits the shapes, and finished edits mark the drawing dirty and
 * start a save timer. Shapes are owned by shapes_, while selected_ only points into it and has to
 * be cleared before its shape is deleted. File access goes through one shared keeper_, for the
 * current key's drawing and for the contents in unsaved_ that wait for another try. A key change
 * must write the old drawing before the key fields change, because the path is built from them.
 */
#include "app/charts/drawing/draw_manager.h"

#include <algorithm>
#include <cmath>

#include "app/charts/drawing/draw_channels.h"
#include "app/charts/drawing/draw_image.h"
#include "app/charts/drawing/draw_levels.h"
#include "app/charts/drawing/draw_line.h"
#include "app/charts/drawing/draw_polygonal.h"
#include "app/charts/drawing/draw_rect.h"
#include "app/charts/drawing/draw_text.h"
#include "app/charts/drawing/draw_time_lines.h"
#include "app/charts/drawing/draw_tools.h"
#include "app/charts/drawing/draw_triangle.h"
#include "app/charts/drawing/internal/draw_record.h"
#include "app/charts/drawing/internal/manager_ui.h"
#include "app/charts/drawing/internal/shape_geometry.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

using drawing::internal::RecordRead;

namespace {

// Pixel positions from the host are kept within this range, so that the
// shapes' pixel arithmetic cannot overflow (the time-sharing chart answers
// the largest integer for prices outside its range).
constexpr int kPixelLimit = 1 << 24;

// A click moves on only when it is at least this far from the last one.
constexpr double kMinPlaceDistance = 2;

std::unique_ptr<CDrawBase> MakeShape(DrawClass cls) {
  switch (cls) {
    case DrawClass::kHVLine:
      return std::make_unique<CDrawHVLine>();
    case DrawClass::kGoldenRatio:
      return std::make_unique<CDrawGoldenRatio>();
    case DrawClass::kGoldenRatioEx:
      return std::make_unique<CDrawGoldenRatioEx>();
    case DrawClass::kForecast:
      return std::make_unique<CDrawForecast>();
    case DrawClass::kScale:
      return std::make_unique<CDrawScale>();
    case DrawClass::kGrid:
      return std::make_unique<CDrawGrid>();
    case DrawClass::kRuler:
      return std::make_unique<CDrawRuler>();
    case DrawClass::kCycle:
      return std::make_unique<CDrawCycle>();
    case DrawClass::kGoldenTime:
      return std::make_unique<CDrawGoldenTime>();
    case DrawClass::kLine:
      return std::make_unique<CDrawLine>();
    case DrawClass::kParallel:
      return std::make_unique<CDrawParallel>();
    case DrawClass::kGannLine:
      return std::make_unique<CDrawGannLine>();
    case DrawClass::kPolygonal:
      return std::make_unique<CDrawPolygonal>();
    case DrawClass::kRect:
      return std::make_unique<CDrawRect>();
    case DrawClass::kTriangle:
      return std::make_unique<CDrawTriangle>();
    case DrawClass::kText:
      return std::make_unique<CDrawText>();
    case DrawClass::kImage:
      return std::make_unique<CDrawImage>();
    // Falls through to the null return, which CreateShape passes on to its callers.
    case DrawClass::kNone:
      break;
  }
  return nullptr;
}

double Distance(int x, int y, POINT p) {
  return drawing::internal::Distance(POINT{x, y}, p);
}

}  // namespace

CDrawManager::CDrawManager(IRectMapData* host)
    : keeper_(std::make_unique<CFileKeep>()),
      host_(host),
      text_prompt_(&drawing::internal::PromptNoteText) {}

CDrawManager::~CDrawManager() {
  // The order matters: the timer stops first so that it cannot fire on a dying manager, and a
  // half-placed shape is dropped before the drawing is written. Shapes are cleared only after that
  // write, and what is still in unsaved_ after the last retry is logged as lost.
  CancelSave();
  AbandonPlacement();
  if (dirty_ && !WriteDrawing() && !code_.empty())
    fw::log::LogError(L"CDrawManager::~CDrawManager | the drawing %s could not be saved",
                      FilePath().c_str());
  RetryUnsaved();
  for (const auto& [path, bytes] : unsaved_)
    fw::log::LogError("CDrawManager::~CDrawManager | the drawing %s could not be saved",
                      path.c_str());
  ClearShapes();
  if (tool_bar_)
    drawing::internal::DetachToolBar(tool_bar_, this);
}

// ---- Key and files ----

bool CDrawManager::IsFileCode(const std::wstring& code) {
  if (code.empty() || code.size() > kMaxCodeLength)
    return false;
  for (wchar_t c : code) {
    // The code becomes part of a file name, so only ASCII letters and digits pass, whatever the
    // locale: "AB12" is accepted, "A.B" and "A\B" are not.
    if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')))
      return false;
  }
  return true;
}

std::wstring CDrawManager::PathOfKey(int market, const std::wstring& code, int period) const {
  // Folder "Draw", market 1, code "ABC" and period 5 give "Draw\1_ABC_5.draw".
  return folder_ + L"\\" + sysapi::FormatW(L"%d_", market) + code +
         sysapi::FormatW(L"_%d.draw", period);
}

std::wstring CDrawManager::FilePath() const {
  return PathOfKey(market_, code_, period_);
}

void CDrawManager::SetStock(int market, const std::wstring& code, int period) {
  if (market == market_ && code == code_ && period == period_)
    return;
  // Comes before the write so that the half-placed shape does not reach the old key's file.
  AbandonPlacement();
  // market_, code_ and period_ still hold the old key here, and both WriteDrawing and FilePath
  // depend on that.
  if (dirty_ && !WriteDrawing()) {
    // The old key's drawing waits in memory; nothing of it is lost.
    std::string bytes = keeper_->TakeUnsaved();
    if (!bytes.empty()) {
      unsaved_[CFileKeep::ToNativePath(FilePath())] = std::move(bytes);
      fw::log::LogError(L"CDrawManager::SetStock | %s could not be saved; kept to retry",
                        FilePath().c_str());
    }
  }
  dirty_ = false;
  market_ = market;
  code_ = code;
  period_ = period;
  Load();
  // Load may have started a timer already through SetDirty. Otherwise one is started here, so that
  // waiting drawings of other keys are retried without a new edit.
  if (!unsaved_.empty() && !save_timer_)
    ScheduleSave(retry_delay_ms_);
}

bool CDrawManager::Load() {
  if (period_ < 0 || !IsFileCode(code_))
    return false;
  const std::wstring path = FilePath();
  ClearShapes();
  dirty_ = false;
  auto waiting = unsaved_.find(CFileKeep::ToNativePath(path));
  if (waiting != unsaved_.end()) {
    // The drawing whose save failed is newer than the file.
    std::string content = std::move(waiting->second);
    unsaved_.erase(waiting);
    keeper_->OpenReadBytes(content);
    bool ok = ReadShapes(path);
    // The entry has left unsaved_, so from here the dirty flag is what brings these shapes to the
    // file.
    SetDirty();
    return ok;
  }
  if (!keeper_->OpenRead(path, code_, period_))
    return false;
  return ReadShapes(path);
}

bool CDrawManager::LoadContent(std::string_view content) {
  ClearShapes();
  dirty_ = false;
  keeper_->OpenReadBytes(content);
  return ReadShapes(L"(content)");
}

// Reads a count and then that many records, each a tool name followed by the fields that the
// shape's Keep reads. The count is only an upper bound: with a count of 5 and two whole records,
// the third name read meets the end and two shapes stay. Skipped records are logged but do not
// make the result false; that comes from Close alone.
bool CDrawManager::ReadShapes(const std::wstring& source) {
  std::wstring field;
  int64_t count = 0;
  if (keeper_->ReadField(&field, drawing::internal::kNameBuffer) == FieldRead::kField &&
      !drawing::internal::ParseInt(field, 0, INT64_MAX, &count))
    count = 0;
  int skipped = 0;
  bool ended = false;
  for (int64_t i = 0; i < count; ++i) {
    FieldRead name = keeper_->ReadField(&field, drawing::internal::kNameBuffer);
    if (name == FieldRead::kEnd) {
      ended = true;
      break;
    }
    // A name that could not be read as a field gets id 0. When no shape can be made for an id,
    // SkipRecord still has to consume the record, or its fields would be taken for the next name.
    int id = name == FieldRead::kField ? ToolNameToId(field) : 0;
    RecordRead read;
    if (CDrawBase* shape = CreateShape(id)) {
      // The shape is already in shapes_ while it reads itself, so any result but 1 has to take it
      // out again. 0 means this record was skipped, other values that reading cannot go on.
      int kept = shape->Keep(keeper_.get(), false);
      read = kept == 1 ? RecordRead::kLoaded : kept == 0 ? RecordRead::kSkipped : RecordRead::kEnd;
      if (kept != 1)
        RemoveShape(shape);
    } else {
      read = drawing::internal::SkipRecord(keeper_.get());
    }
    if (read == RecordRead::kSkipped)
      ++skipped;
    if (read == RecordRead::kEnd) {
      ended = true;
      break;
    }
  }
  bool ok = keeper_->Close();
  if (skipped > 0 || ended)
    fw::log::LogWarning(L"CDrawManager::Load | %s: %d shape(s) loaded, %d record(s) skipped%s",
                        source.c_str(), static_cast<int>(shapes_.size()), skipped,
                        ended ? L", the rest unreadable" : L"");
  return ok;
}

bool CDrawManager::WriteDrawing() {
  if (period_ < 0 || !IsFileCode(code_))
    return false;
  if (!keeper_->OpenWrite(FilePath(), code_, period_))
    return false;
  keeper_->WriteField(drawing::internal::FormatInt(static_cast<int64_t>(shapes_.size())));
  std::wstring name;
  for (const auto& shape : shapes_) {
    // Emptied for each shape so that no earlier name can carry over into this record.
    name.clear();
    ToolIdToName(shape->type(), &name);
    keeper_->WriteField(name);
    shape->Keep(keeper_.get(), true);
  }
  // The dirty flag is cleared only after Close reports success, so a failed write leaves the
  // shapes due for another save.
  if (!keeper_->Close())
    return false;
  dirty_ = false;
  return true;
}

bool CDrawManager::Save() {
  // A clean drawing counts as saved even when the key could not name a file.
  if (!dirty_)
    return true;
  if (period_ < 0 || !IsFileCode(code_))
    return false;
  if (WriteDrawing()) {
    if (save_failing_)
      fw::log::LogInfo(L"CDrawManager::Save | %s saved again", FilePath().c_str());
    save_failing_ = false;
    retry_delay_ms_ = kSaveDelayMs;
    return true;
  }
  keeper_->TakeUnsaved();  // The shapes themselves are the copy to retry.
  if (!save_failing_)
    fw::log::LogError(L"CDrawManager::Save | %s could not be saved; retrying", FilePath().c_str());
  save_failing_ = true;
  // Waits double from one failure to the next: 1000, 2000, 4000 and so on to 32000 ms, then 60000
  // ms. A successful save returns to 1000. Only the first failure of a run is logged.
  ScheduleSave(retry_delay_ms_);
  retry_delay_ms_ = std::min(retry_delay_ms_ * 2, kMaxRetryDelayMs);
  return false;
}

void CDrawManager::RetryUnsaved() {
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    if (keeper_->Commit(it->first, it->second)) {
      fw::log::LogInfo("CDrawManager::RetryUnsaved | %s saved", it->first.c_str());
      // erase returns the next entry, so the iterator advances only in the other branch.
      it = unsaved_.erase(it);
    } else {
      ++it;
    }
  }
}

void CDrawManager::SetDirty() {
  dirty_ = true;
  // A new edit asks for the short delay even while failed saves are being retried at longer ones.
  ScheduleSave(kSaveDelayMs);
}

void CDrawManager::ScheduleSave(unsigned delay_ms) {
  // Waiting drawings carry their own paths, so they justify a timer even when the current key is
  // unusable.
  if ((code_.empty() || period_ < 0) && unsaved_.empty())
    return;  // Nothing could be written.
  save_timer_ = drawing::internal::StartSaveTimer(save_timer_, delay_ms, this);
}

void CDrawManager::CancelSave() {
  if (save_timer_)
    drawing::internal::StopSaveTimer(save_timer_);
  save_timer_ = 0;
}

void CDrawManager::RunScheduledSave() {
  // Resets save_timer_ to 0, so that the check at the end can tell whether Save has scheduled a
  // retry itself. That keeps the delay from being doubled twice in one run.
  CancelSave();
  if (state_ != kStateIdle) {
    ScheduleSave(kSaveDelayMs);  // The edit is not finished yet.
    return;
  }
  if (dirty_)
    Save();
  RetryUnsaved();
  if (!unsaved_.empty() && !save_timer_) {
    ScheduleSave(retry_delay_ms_);
    retry_delay_ms_ = std::min(retry_delay_ms_ * 2, kMaxRetryDelayMs);
  }
}

// ---- Shapes ----

CDrawBase* CDrawManager::CreateShape(int tool_id) {
  std::unique_ptr<CDrawBase> shape = MakeShape(ToolClass(tool_id));
  if (!shape)
    return nullptr;
  // The type must be set before OnCreate, which may read it: CDrawHVLine::OnCreate chooses its
  // free direction from type_.
  shape->set_type(tool_id);
  shape->OnCreate();
  shapes_.push_back(std::move(shape));
  // The pointer stays valid when the vector grows, because the shapes live on the heap. It ends
  // when the shape is removed or the list cleared.
  return shapes_.back().get();
}

void CDrawManager::RemoveShape(CDrawBase* shape) {
  // Clears the selection without telling the tool bar; callers that need it refreshed do that
  // themselves.
  if (selected_ == shape)
    selected_ = nullptr;
  auto it = std::find_if(shapes_.begin(), shapes_.end(),
                         [shape](const std::unique_ptr<CDrawBase>& s) { return s.get() == shape; });
  if (it != shapes_.end())
    shapes_.erase(it);
}

void CDrawManager::ClearShapes() {
  selected_ = nullptr;
  // A drag in progress ends too, since its shape is about to be deleted and later mouse events
  // must not continue it.
  if (state_ != kStateIdle)
    state_ = kStateIdle;
  handle_ = 0;
  shapes_.clear();
}

CDrawBase* CDrawManager::HitTestShapes(POINT pt, int* handle) {
  for (const auto& shape : shapes_) {
    // Starts at -1 for each shape. Callers take a negative handle as a hit on the body, which
    // moves the whole shape, and 0 or more as the point to drag.
    int h = -1;
    if (shape->HitTest(pt, &h, this)) {
      *handle = h;
      return shape.get();
    }
  }
  *handle = -1;
  return nullptr;
}

DrawPoint CDrawManager::PixelToPoint(int x, int y) {
  if (!host_)
    return DrawPoint{};
  return DrawPoint{host_->XToTime(x), host_->YToPrice(y)};
}

POINT CDrawManager::PointToPixel(int64_t key, double price) {
  if (!host_)
    return POINT{-1, -1};
  // A host answer of 2147483647 becomes 16777216, which leaves room for sums and differences in
  // int.
  int x = std::clamp(host_->TimeToX(key), -kPixelLimit, kPixelLimit);
  int y = std::clamp(host_->PriceToY(price), -kPixelLimit, kPixelLimit);
  return POINT{x, y};
}

void CDrawManager::Draw(HDC dc, const RECT& pane) {
  if (!visible_)
    return;
  pane_ = pane;
  if (!host_)
    return;
  // Saved and restored around the painting so that the clip to the pane does not outlast this
  // call.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, pane.left, pane.top, pane.right, pane.bottom);
  for (const auto& shape : shapes_) {
    bool shown = true;
    for (int i = 0; i < shape->count() && shown; ++i) {
      const DrawPoint& p = shape->point(i);
      // Asks the host directly, where a negative pixel counts as off screen. A horizontal line
      // whose bar answers -1 is still drawn, because free_x skips that test, but a negative answer
      // for its price hides it.
      if ((!shape->free_x() && host_->TimeToX(p.key) < 0) ||
          (!shape->free_y() && host_->PriceToY(p.price) < 0))
        shown = false;
    }
    if (!shown)
      continue;
    shape->ResetPaintCount();
    shape->Draw(dc, pane, this);
    if (shape.get() == selected_) {
      for (int i = 0; i < shape->count(); ++i) {
        POINT p = PointToPixel(shape->point(i));
        // InvertRect leaves out the right and bottom edges, so a point at x = 100 is marked from
        // 97 to 102.
        RECT mark{p.x - 3, p.y - 3, p.x + 3, p.y + 3};
        InvertRect(dc, &mark);
      }
    }
  }
  RestoreDC(dc, saved);
}

void CDrawManager::SetSelected(CDrawBase* shape) {
  if (shape == selected_)
    return;
  selected_ = shape;
  if (tool_bar_)
    drawing::internal::ShowSelectionOnToolBar(tool_bar_);
}

void CDrawManager::SelectAt(int x, int y) {
  if (!visible_ || !host_ || !mode_ || state_ != kStateIdle)
    return;
  int handle = -1;
  CDrawBase* hit = HitTestShapes(POINT{x, y}, &handle);
  if (hit != selected_)
    SetSelected(hit);
}

void CDrawManager::SelectTool(int mode, int tool_id) {
  // Must run before state_ is reset, because it acts only while the state is kStatePlacing.
  AbandonPlacement();
  mode_ = mode;
  state_ = kStateIdle;
  if (selected_)
    SetSelected(nullptr);
  tool_ = tool_id;
}

void CDrawManager::SetWidth(int width) {
  width = std::clamp(width, drawing::internal::kMinWidth, drawing::internal::kMaxWidth);
  if (selected_) {
    selected_->set_width(width);
    SetDirty();
    Redraw();
  } else {
    current_width_ = width;
  }
}

void CDrawManager::DeleteSelected() {
  if (!selected_)
    return;
  // Sets selected_ to null as well, so the tool bar refresh below finds no deleted shape.
  RemoveShape(selected_);
  state_ = kStateIdle;
  handle_ = 0;
  if (tool_bar_)
    drawing::internal::ShowSelectionOnToolBar(tool_bar_);
  Redraw();
  SetDirty();
}

void CDrawManager::Redraw() {
  if (host_)
    host_->Redraw(nullptr);
}

void CDrawManager::AbandonPlacement() {
  if (state_ != kStatePlacing)
    return;
  // Kept in a local because SetSelected clears selected_. The tool bar is updated while the shape
  // still exists, and only then is it deleted.
  CDrawBase* unfinished = selected_;
  SetSelected(nullptr);
  if (unfinished)
    RemoveShape(unfinished);
  state_ = kStateIdle;
  handle_ = 0;
}

void CDrawManager::FinishPlacement() {
  state_ = kStateIdle;
  SetSelected(nullptr);
  handle_ = 0;
  consumed_ = false;
  SetDirty();
}

void CDrawManager::PlacePoint(CDrawBase* shape, int index, int x, int y) {
  DrawPoint before = shape->point(index);
  shape->SetPoint(POINT{x, y}, index, this);
  if (!shape->CompletePoints(this)) {
    shape->set_point(index, before);
    // Runs again after the old value is back, so that points derived from this one match it.
    shape->CompletePoints(this);
  }
}

// ---- Mouse ----

int CDrawManager::OnLButtonDown(int x, int y) {
  if (!visible_ || !host_ || !mode_)
    return 0;
  consumed_ = false;
  if (!tool_bar_)
    return 0;
  // With the tool bar hidden, the click falls back to selecting and cannot start a shape with the
  // tool chosen earlier.
  if (!drawing::internal::ToolBarWindowVisible(tool_bar_))
    SelectTool(kModeSelecting, 0);
  DrawPoint p = PixelToPoint(x, y);
  // Checked before the mouse is captured, so a click without a usable time or price changes no
  // shape and leaves the capture alone.
  if (!p.IsValidKey() || !drawing::internal::IsStorablePrice(p.price))
    return 0;
  drawing::internal::CaptureMouse(host_->GetHostWnd());
  if (state_ == kStateIdle) {
    int handle = -1;
    CDrawBase* hit = HitTestShapes(POINT{x, y}, &handle);
    SetSelected(hit);
    // An existing shape under the cursor wins over creating a new one, even in drawing mode.
    if (hit) {
      if (handle < 0) {
        state_ = kStateMoving;
        last_move_ = POINT{x, y};
      } else {
        state_ = kStateHandle;
        handle_ = handle;
      }
      consumed_ = true;
      return 0;
    }
  }
  if (mode_ != kModeDrawing)
    return 0;
  if (state_ == kStateIdle) {
    CDrawBase* shape = CreateShape(tool_);
    if (!shape)
      return 0;
    // Sets the flag without starting the save timer; finishing or changing the shape later calls
    // SetDirty, which does.
    dirty_ = true;
    // All points start at the click, so those not yet placed already hold a valid time and price.
    // The count of 1 says that only the first is placed.
    for (int i = 0; i < shape->GetPointCount() && i < CDrawBase::kMaxPoints; ++i)
      shape->set_point(i, p);
    shape->set_count(1);
    shape->set_color(current_color_);
    shape->set_width(current_width_);
    last_placed_ = POINT{x, y};
    SetSelected(shape);
    if (shape->count() < shape->GetClickCount()) {
      // handle_ is now the index of the next point to place, and also the number of points already
      // placed.
      state_ = kStatePlacing;
      handle_ = 1;
    } else if (shape->type() == kToolText) {
      // The state is idle before the prompt opens, so no placement or drag is pending while the
      // user types. A cancelled prompt deletes the note through the selection set above.
      state_ = kStateIdle;
      handle_ = 0;
      drawing::internal::ReleaseMouse();  // The text window takes the mouse.
      std::wstring text;
      if (text_prompt_ && text_prompt_(host_->GetHostWnd(), &text)) {
        static_cast<CDrawText*>(shape)->SetText(text);
        SetDirty();
      } else {
        DeleteSelected();
      }
    } else {
      // A shape complete after one click is dragged by its only placed point until the button is
      // released.
      state_ = kStateHandle;
      handle_ = 0;
    }
  }
  // A press during placement gets here without changing a point; OnLButtonUp fixes the point on
  // release.
  consumed_ = true;
  Redraw();
  return 0;
}

int CDrawManager::OnMouseMove(int x, int y) {
  if (!visible_ || !mode_ || !host_)
    return 0;
  if (!PixelToPoint(x, y).IsValidKey())
    return 0;
  if (mode_ == kModeDrawing)
    drawing::internal::SetDrawCursor(drawing::internal::DrawCursor::kCross);
  if (state_ == kStatePlacing && selected_) {
    // Ignores jitter around the last placed point: from (100, 100) to (101, 101) is about 1.41
    // pixels and is dropped, while 2 pixels count.
    if (Distance(x, y, last_placed_) < kMinPlaceDistance)
      return 0;
    // Counts the point under the cursor too, so that the paint shows a preview. handle_ does not
    // change until the button is released.
    selected_->set_count(handle_ + 1);
    PlacePoint(selected_, handle_, x, y);
    Redraw();
  } else if (state_ == kStateHandle && selected_) {
    drawing::internal::SetDrawCursor(drawing::internal::DrawCursor::kCross);
    selected_->SetPoint(POINT{x, y}, handle_, this);
    SetDirty();
    Redraw();
  } else if (state_ == kStateMoving && selected_) {
    // Moves by the step since the previous event, so last_move_ has to be updated each time.
    // Without that, x going 10, 15, 18 would shift the shape by 5 and then 8 instead of 5 and 3.
    selected_->MoveBy(x - last_move_.x, y - last_move_.y, this);
    drawing::internal::SetDrawCursor(drawing::internal::DrawCursor::kSizeAll);
    SetDirty();
    Redraw();
    last_move_ = POINT{x, y};
  } else if (state_ == kStateIdle) {
    int handle = -1;
    if (HitTestShapes(POINT{x, y}, &handle))
      drawing::internal::SetDrawCursor(handle < 0 ? drawing::internal::DrawCursor::kSizeAll
                                                  : drawing::internal::DrawCursor::kCross);
  }
  return 0;
}

int CDrawManager::OnLButtonUp(int x, int y) {
  // Comes before the checks, so the capture ends even if the shapes were hidden during the drag.
  drawing::internal::ReleaseMouse();
  if (!visible_)
    return 0;
  if (state_ == kStateHandle && selected_) {
    selected_->SetPoint(POINT{x, y}, handle_, this);
    state_ = kStateIdle;
    SetDirty();
    Redraw();
  } else if (state_ == kStateMoving) {
    state_ = kStateIdle;
  } else if (state_ == kStatePlacing && selected_) {
    // For a two-click line, the release of the first click lands here at distance 0 and places
    // nothing. The release of the second click, or of a drag of 2 pixels or more, fixes point 1,
    // raises handle_ to 2 and finishes the shape.
    if (Distance(x, y, last_placed_) < kMinPlaceDistance)
      return 0;
    const int placed = handle_;
    // Usually the preview position from the last mouse move, which is the fallback if the shape
    // cannot be completed from the release position.
    DrawPoint before = selected_->point(placed);
    selected_->SetPoint(POINT{x, y}, placed, this);
    ++handle_;
    selected_->set_count(handle_);
    last_placed_ = POINT{x, y};
    if (selected_->count() >= selected_->GetClickCount()) {
      if (!selected_->CompletePoints(this)) {
        selected_->set_point(placed, before);
        selected_->CompletePoints(this);
      }
      FinishPlacement();
    }
    Redraw();
  }
  return 0;
}

int CDrawManager::OnLButtonDblClk(int x, int y) {
  // Only shapes whose point count is the maximum end by double click; others finish after their
  // fixed number of clicks.
  if (!visible_ || state_ != kStatePlacing || !selected_ ||
      selected_->GetPointCount() != CDrawBase::kMaxPoints)
    return 0;
  // Drops the preview point that follows the cursor: with 4 points placed the preview count is 5,
  // and 4 remain.
  selected_->set_count(handle_);
  FinishPlacement();
  Redraw();
  return 0;
}
