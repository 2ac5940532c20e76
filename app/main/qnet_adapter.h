#ifndef APP_MAIN_QNET_ADAPTER_H_
#define APP_MAIN_QNET_ADAPTER_H_

// qnet::QnetAdapter connects the program to the network runtime: Init hands
// the runtime's configuration the program's folders, version, build and
// distribution channel and starts the runtime; UnInit stops it and destroys
// its factory. It also tells the message centre when the signed-in user
// changes.
// Threads: Init and UnInit on the main thread before the UI loop starts and
// after it ends; the login-status slot on the UI thread.
// Ownership: a process-wide object created on first use, never replaced.

#include <cstdint>
#include <string>

#include "base/sigslot.h"

namespace qnet {

class QnetAdapter : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The values handed to the runtime's configuration.
  struct Values {
    int64_t version_code = 0;
    std::string version_text;  // GBK
    int32_t build_no = 0;
    std::string version_type;  // GBK
    int32_t orig_channel = 0;
    int32_t curr_channel = 4001;
  };

  static QnetAdapter* GetInstance();

  bool Init();
  bool InitQnetFactory();
  bool UnInit();
  void OnUserLoginStatusChanged(int state);

  // Reads the values from the installation root |install_root| and the
  // user's data folder |app_data| (both with a trailing separator).
  static Values ReadValues(const std::wstring& install_root, const std::wstring& app_data);
  // The channel number of a productid.xml text: the trimmed decimal number
  // between <campaignId> and </campaignId>; 4001 when absent or below 1.
  static int32_t ParseCampaignId(const std::string& xml);
  // The leading decimal number of |text| (blanks, optional sign); 0 if none.
  static int64_t LeadingNumber(const std::wstring& text);

 private:
  QnetAdapter() = default;
  ~QnetAdapter() override = default;
};

}  // namespace qnet

#endif  // APP_MAIN_QNET_ADAPTER_H_
