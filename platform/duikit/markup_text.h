// Outside texts in the kit's markup (CRenderEngine's "showhtml" text, see
// render_engine.h): {{} and {<} draw a plain "{" and "<", so a text made
// safe with EscapeMarkup opens no tag (no colour, link or image of a
// server's choosing) and is drawn as it stands.
#ifndef PLATFORM_DUIKIT_MARKUP_TEXT_H_
#define PLATFORM_DUIKIT_MARKUP_TEXT_H_

#include <string>

namespace DuiLib {

// |text| with every "{" written as {{} and every "<" as {<}.
std::wstring EscapeMarkup(const std::wstring& text);

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_MARKUP_TEXT_H_
