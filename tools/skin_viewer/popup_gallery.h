// The pop-up gallery of skin_viewer --popups: a kit window of the display
// with a search edit and a block button, over the market store's test
// fixture (its securities indexed for the keyboard wizard's search, its
// blocks grouped by the pinyin initial of their names), for the pop-ups
// Xvfb stage to drive with real input and photograph.
#ifndef TOOLS_SKIN_VIEWER_POPUP_GALLERY_H_
#define TOOLS_SKIN_VIEWER_POPUP_GALLERY_H_

namespace skin_viewer {

// Opens a 1280 x 800 window and prints the screen rectangles of its search
// edit and block button, then "popup_gallery | ready". Typing into the
// edit drops its result pop-up down; the first time it shows rows it is
// printed as "popup_gallery | shown search rect[l,t,r,b] rows[N]". SIGUSR1
// moves on: the block category menu under the block button ("shown
// block_menu rect[...]", its first block button as "block button rect[...]";
// a chosen block prints "block chosen[code]"); then the money-flow settings
// dialog of "主力资金" with a saved custom count of 7, modal ("shown
// zb_setting rect[...]", its edit and confirm button as "control[name]
// rect[...]"; the error line, once shown, as "zb_setting error shown");
// then the dialog closes ("zb_setting result[N] days[D]") and the program
// ends. The client log goes to |log_path|. Returns the exit code.
int RunPopupGallery(const char* log_path, const char* fixture);

}  // namespace skin_viewer

#endif  // TOOLS_SKIN_VIEWER_POPUP_GALLERY_H_
