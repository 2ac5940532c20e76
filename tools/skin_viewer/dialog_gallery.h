// The dialog gallery of skin_viewer --dialogs: the program's modal windows
// and pop-ups over a kit window of the display, one after the other, for
// the dialog Xvfb stage to photograph and drive with real input.
#ifndef TOOLS_SKIN_VIEWER_DIALOG_GALLERY_H_
#define TOOLS_SKIN_VIEWER_DIALOG_GALLERY_H_

namespace skin_viewer {

// Opens a 1280 x 800 owner window and shows, in turn: an OK/Cancel warning
// box with sub title (its placement goes to the client log at |log_path|;
// its answer is printed as "dialog_gallery | box result[N]"), the block
// switch's pop-up, the replay bar over a sample day and the stock picker
// over the market store loaded from |fixture| (a store download folder
// holding TEMP/). Each window is printed as
// "dialog_gallery | shown <name> rect[l,t,r,b]"; SIGUSR1 moves on to the
// next one, and after the last the program ends. Returns the exit code.
int RunDialogGallery(const char* log_path, const char* fixture);

}  // namespace skin_viewer

#endif  // TOOLS_SKIN_VIEWER_DIALOG_GALLERY_H_
