// CDrawManager: the drawn shapes of one chart. Every chart that carries
// drawings embeds one and gives it its IRectMapData. The manager owns the
// chart's list of shapes (painting order; earlier shapes win hit tests),
// turns the chart's left-button and mouse-move events into creating,
// selecting, moving, reshaping and deleting shapes, paints the shapes and
// the selection handles into the price pane, remembers the current tool,
// colour and width, and keeps each security's drawings per period in a
// drawing file "<market>_<code>_<period>.draw" of its folder.
//
// Only a manager with an attached tool bar takes clicks, and only one with a
// key (SetStock) reads and writes files. Changes are saved about a second
// after each finished edit (a window-layer timer on the UI loop), at each
// key change and at destruction. A save that fails keeps everything: the
// shapes stay dirty and the save is retried; when the key changes after a
// failed save, the drawing of the old key is kept in memory, retried, and
// read back from there when that key returns.
//
// UI thread only. The host outlives the manager; the tool bar is not owned.
#ifndef APP_CHARTS_DRAWING_DRAW_MANAGER_H_
#define APP_CHARTS_DRAWING_DRAW_MANAGER_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/charts/drawing/draw_base.h"
#include "app/charts/drawing/draw_canvas.h"
#include "app/charts/drawing/draw_point.h"
#include "app/charts/drawing/file_keep.h"
#include "app/charts/drawing/rect_map_data.h"

class CDrawToolBar;

class CDrawManager : public IDrawCanvas {
 public:
  // The manager's modes and drag states.
  static constexpr int kModeDrawing = 1;
  static constexpr int kModeSelecting = 2;
  static constexpr int kStateIdle = 0;
  static constexpr int kStatePlacing = 1;
  static constexpr int kStateMoving = 2;
  static constexpr int kStateHandle = 3;
  // Delay of the save after an edit, and the longest wait between retries
  // of a failed save.
  static constexpr unsigned kSaveDelayMs = 1000;
  static constexpr unsigned kMaxRetryDelayMs = 60000;

  // Asks the user for a note's text over |parent|; false when cancelled.
  using TextPrompt = std::function<bool(HWND parent, std::wstring* text)>;

  // |host| is not owned and outlives the manager.
  explicit CDrawManager(IRectMapData* host);
  // Saves (and retries the drawings kept after failed saves once more);
  // a tool bar that still drives the manager lets it go.
  ~CDrawManager() override;
  CDrawManager(const CDrawManager&) = delete;
  CDrawManager& operator=(const CDrawManager&) = delete;

  // ---- Key and files ----
  // The folder of the drawing files (the hosting chart's "Draw" folder).
  void SetFolder(const std::wstring& folder) { folder_ = folder; }
  const std::wstring& folder() const { return folder_; }
  // When the market, the code (compared exactly) or the period differs from
  // the key: an unfinished shape is dropped, the old key's drawing saved,
  // the new key taken and its drawing loaded. The hosts clear the selection
  // before every call.
  void SetStock(int market, const std::wstring& code, int period);
  int market() const { return market_; }
  const std::wstring& code() const { return code_; }
  int period() const { return period_; }
  // Whether |code| may name a drawing file: 1 to kMaxCodeLength letters and
  // digits. Any other code (a path part, a separator) keeps its shapes in
  // memory only: Load and Save refuse it.
  static constexpr size_t kMaxCodeLength = 32;
  static bool IsFileCode(const std::wstring& code);
  // The drawing file of the key: folder + "\" + market_code_period.draw.
  std::wstring FilePath() const;
  // Replaces the shapes with the key's drawing (from memory when it waits
  // there after a failed save). Records that break the record rules are
  // skipped whole; reading stops at the end of the file. False when the
  // period is negative, the code no file code or the file cannot be read.
  bool Load();
  // Replaces the shapes with the drawing in |content| (a drawing file's
  // bytes), by the same record rules; the drawing is not dirty afterwards.
  // False when the content could not be read.
  bool LoadContent(std::string_view content);
  // Writes the drawing when dirty (true when there is nothing to write).
  // False when the period is negative, the code no file code or the file
  // could not be stored; the shapes then stay dirty and a retry is scheduled.
  bool Save();
  // Drawings of other keys waiting after failed saves.
  size_t unsaved_count() const { return unsaved_.size(); }

  // ---- Shapes ----
  // Builds the class of |tool_id| with its construction values, sets its
  // type, calls OnCreate and appends it. Null for an id without a class.
  CDrawBase* CreateShape(int tool_id);
  // Deletes every shape (and with it the selection and an unfinished shape).
  void ClearShapes();
  // The first shape whose HitTest answers true, with its handle.
  CDrawBase* HitTestShapes(POINT pt, int* handle);
  DrawPoint PixelToPoint(int x, int y) override;
  POINT PointToPixel(int64_t key, double price) override;
  using IDrawCanvas::PointToPixel;
  // Paints the shapes into |pane| (the main price pane), hiding for this
  // paint a shape with a point off screen (unless the shape is free in that
  // direction), and marks the selected shape's points.
  void Draw(HDC dc, const RECT& pane);
  // Selects |shape| (or none) when that changes the selection; the attached
  // tool bar then shows its colour and width.
  void SetSelected(CDrawBase* shape);
  // Selects the shape under (x, y) or none, when shapes are visible, a host
  // and mode are set and no drag is under way (the hosts call it when the
  // right button is released).
  void SelectAt(int x, int y);
  // Mouse handlers in the chart's client pixels; each returns 0.
  int OnLButtonDown(int x, int y);
  int OnMouseMove(int x, int y);
  int OnLButtonUp(int x, int y);
  int OnLButtonDblClk(int x, int y);
  // Drops an unfinished shape and the selection; takes |mode| and |tool_id|.
  void SelectTool(int mode, int tool_id);
  // The selected shape's width (dirty) or the width of new shapes, clamped
  // to 1-10.
  void SetWidth(int width);
  // Removes and deletes the selected shape, redraws, dirty.
  void DeleteSelected();

  // ---- Fields the tool bar and the hosts use ----
  bool visible() const { return visible_; }
  void set_visible(bool visible) { visible_ = visible; }
  COLORREF current_color() const { return current_color_; }
  void set_current_color(COLORREF color) { current_color_ = color; }
  int current_width() const { return current_width_; }
  CDrawBase* selected() const { return selected_; }
  bool dirty() const { return dirty_; }
  // Marks the drawing changed and schedules its save.
  void SetDirty();
  CDrawToolBar* tool_bar() const { return tool_bar_; }
  void set_tool_bar(CDrawToolBar* bar) { tool_bar_ = bar; }
  bool consumed() const { return consumed_; }
  int mode() const { return mode_; }
  int tool() const { return tool_; }
  int drag_state() const { return state_; }
  int handle_index() const { return handle_; }
  IRectMapData* host() const override { return host_; }
  const RECT& pane_rect() const override { return pane_; }
  const std::vector<std::unique_ptr<CDrawBase>>& shapes() const { return shapes_; }
  CFileKeep* keeper() { return keeper_.get(); }
  // The note prompt (SetTextWnd::EditText by default); tests replace it.
  void set_text_prompt(TextPrompt prompt) { text_prompt_ = std::move(prompt); }

  // Runs the scheduled save now (the timer's work): saves when no drag is
  // under way, retries the drawings kept after failed saves, schedules the
  // next retry when something is still unsaved.
  void RunScheduledSave();
  bool save_scheduled() const { return save_timer_ != 0; }

 private:
  void Redraw();
  void RemoveShape(CDrawBase* shape);
  // Drops the shape being placed (state 1).
  void AbandonPlacement();
  void FinishPlacement();
  // Sets point |index| from (x, y) and completes the points; on failure the
  // point gets back its value and the points are completed again.
  void PlacePoint(CDrawBase* shape, int index, int x, int y);
  std::wstring PathOfKey(int market, const std::wstring& code, int period) const;
  // Reads the records of the keeper opened for reading, then closes it.
  bool ReadShapes(const std::wstring& source);
  bool WriteDrawing();
  void RetryUnsaved();
  void ScheduleSave(unsigned delay_ms);
  void CancelSave();

  std::vector<std::unique_ptr<CDrawBase>> shapes_;
  std::unique_ptr<CFileKeep> keeper_;
  int market_ = 0;
  std::wstring code_;
  int period_ = 0;
  std::wstring folder_;
  bool dirty_ = false;
  RECT pane_{0, 0, 0, 0};
  bool visible_ = true;
  COLORREF current_color_ = 0x00FFFF;
  int current_width_ = 1;
  IRectMapData* host_;  // Not owned.
  int mode_ = kModeSelecting;
  int tool_ = 0;
  int state_ = kStateIdle;
  CDrawBase* selected_ = nullptr;  // One of shapes_, or null.
  POINT last_move_{0, 0};
  POINT last_placed_{0, 0};
  int handle_ = 0;
  CDrawToolBar* tool_bar_ = nullptr;  // Not owned.
  bool consumed_ = false;
  TextPrompt text_prompt_;
  // Drawings of other keys whose save failed: native path -> file content.
  std::map<std::string, std::string> unsaved_;
  UINT_PTR save_timer_ = 0;
  unsigned retry_delay_ms_ = kSaveDelayMs;
  bool save_failing_ = false;
};

#endif  // APP_CHARTS_DRAWING_DRAW_MANAGER_H_
