// Helpers of the web frames: skin texts, the service domains, page addresses
// with the signed-in user's token, and the rule of which addresses a pop-up
// may load.
//
// Threads: UI thread only (the skin's bundles).
#ifndef APP_BROWSER_INTERNAL_WEB_FRAME_UTIL_H_
#define APP_BROWSER_INTERNAL_WEB_FRAME_UTIL_H_

#include <string>
#include <utility>
#include <vector>

#include "platform/duikit/duilib.h"

namespace browser_frames {

// The skin text |key|; empty when the bundles lack it.
std::wstring SkinText(const wchar_t* key);

// The service domains of the skin's setting and the signed-in user's.
std::vector<std::wstring> ServiceDomains();

// The address template |key| with TOKEN (and |params|) filled: the token
// goes only to an address on a service domain, URL-encoded.
std::wstring TokenUrl(const wchar_t* key,
                      const std::vector<std::pair<std::wstring, std::wstring>>& params = {});

// Whether a pop-up may load |url|: an http or https address, or the blank
// page. Anything else (script, file and other schemes) is refused.
bool IsLoadableUrl(const std::wstring& url);

// A pop-up that follows its owner's show state: |state| (a
// duilib_base::MainFrameState value) hidden minimises a shown |wnd| and marks
// it, and shown again restores a window this minimised.
void FollowOwnerShowState(HWND wnd, int state, bool* minimised_with_owner);

}  // namespace browser_frames

#endif  // APP_BROWSER_INTERNAL_WEB_FRAME_UTIL_H_
