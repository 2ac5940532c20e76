// ZBCommMgr: the process-wide catalogue of the special indicators the
// program offers. For each display name it records the indicator's group
// and the kinds of security it applies to; panels look an indicator up
// before they open a stock, an index or a block with it, and copy the whole
// catalogue to list the indicators. The display names are the skin texts
// IDR_TEXT_KLINE_ZBCOMM_n (and the literal "私募变动").
//
// Built on first use (once, thread-safe); lookups may come from any thread
// and are serialised.
#ifndef APP_CHARTS_INDICATORS_ZB_COMM_MGR_H_
#define APP_CHARTS_INDICATORS_ZB_COMM_MGR_H_

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// Security-kind bits of ZBCommInfo::mask.
inline constexpr int32_t kZBCommStock = 0x001;
inline constexpr int32_t kZBCommIndex = 0x010;
inline constexpr int32_t kZBCommBlock = 0x100;

struct ZBCommInfo {
  int32_t group = 0;  // 1 to 4; 0 for the holder-change entry
  int32_t mask = 0;   // kZBComm* bits
  std::wstring description;
  bool operator==(const ZBCommInfo&) const = default;
};

class ZBCommMgr {
 public:
  static ZBCommMgr* GetInstance();

  // A copy of the entry of |name|; an unknown name is added with group 0,
  // mask 0 and no description, and that empty entry is returned.
  ZBCommInfo GetZBCommInfo(const std::wstring& name);
  // A copy of the whole catalogue.
  std::map<std::wstring, ZBCommInfo> table() const;

 private:
  ZBCommMgr() = default;
  void InitTable();

  mutable std::mutex lock_;
  std::map<std::wstring, ZBCommInfo> table_;  // Guarded by lock_.
};

#endif  // APP_CHARTS_INDICATORS_ZB_COMM_MGR_H_
