// Fits a label's height to its text wrapped at a width, as the chain pages'
// report and article rows do with their titles and summaries.
#ifndef APP_PANELS_DECISION_INTERNAL_LABEL_FIT_H_
#define APP_PANELS_DECISION_INTERNAL_LABEL_FIT_H_

#include <string>

namespace DuiLib {
class CControlUI;
class CPaintManagerUI;
}  // namespace DuiLib

namespace decision {

// Sets |control|'s fixed height (design pixels) to |text| wrapped at |width|
// design pixels, at least one line and at most |max_lines|, and returns it.
// The text is measured without its ellipsis style, which would keep it to
// one line. Without a font or a device context a line counts 16 high; a
// control that is no label gets 0.
int FitLabelHeight(DuiLib::CPaintManagerUI* pm,
                   DuiLib::CControlUI* control,
                   const std::wstring& text,
                   int width,
                   int max_lines);

}  // namespace decision

#endif  // APP_PANELS_DECISION_INTERNAL_LABEL_FIT_H_
