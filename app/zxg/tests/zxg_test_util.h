// Test peers of the watchlist: a temporary application-data folder, a fake
// web API client that keeps every request and lets the test release the
// answers in the order it scripts, the market store's listing as a set, and
// a centre signed in on them.
#ifndef APP_ZXG_TESTS_ZXG_TEST_UTIL_H_
#define APP_ZXG_TESTS_ZXG_TEST_UTIL_H_

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/zxg/zxg_mgr_center.h"
#include "base/tests/scoped_temp_dir.h"

namespace zxg_test {

// A temporary folder, removed with its contents by the destructor.
class TempDir : public base_test::ScopedTempDir {
 public:
  TempDir() : ScopedTempDir("vska_zxg_test_") {}
};

// One request the centre sent.
struct SentRequest {
  std::string kind;  // "list", "add", "delete", "delete_from_group", "sort", "groups", "move"
  HttpRequestZxgInfo zxg;
  HttpRequestZxgGroupInfo group;
  HttpRequestInfo plain;
  std::wstring stocks, del_id, add_id;  // The move.
  int64_t id() const;
};

class FakeTransport : public IZxgTransport {
 public:
  HttpRequestInfo NewRequest(const std::wstring& key,
                             miscutil::ParamBuilder* params,
                             const std::wstring& body) override;
  void GetZxgList(const HttpRequestZxgInfo& r) override;
  void AddZxgToGroup(const HttpRequestZxgInfo& r) override;
  void DeleteZxg(const HttpRequestZxgInfo& r) override;
  void DeleteZxgFromGroup(const HttpRequestZxgGroupInfo& r) override;
  void SortGroupZxg(const HttpRequestInfo& r) override;
  void GetZxgGroup(const HttpRequestInfo& r) override;
  int64_t MoveZxgStockBetweenGroups(const std::wstring& stocks,
                                    const std::wstring& del,
                                    const std::wstring& add) override;
  std::wstring Text(const std::wstring& key) override { return key; }

  std::vector<SentRequest> sent;
  // The requests of |kind| in the order sent.
  std::vector<SentRequest> Of(const std::string& kind) const;
  const SentRequest* Last(const std::string& kind) const;

 private:
  // A new entry of |sent| of |kind|.
  SentRequest& Record(const char* kind);

  int64_t next_id_ = 1000;
};

// Listing of the market store: every code except |unlisted|.
void ListEverythingBut(std::set<std::wstring> unlisted = {});

// Answer records.
data_wapi_signal::GetZxgGroupRsp GroupsAnswer(const SentRequest& req,
                                              std::vector<data_wapi_signal::ZxgGroupItem> groups);
data_wapi_signal::ZxgListRsp ListAnswer(const SentRequest& req,
                                        std::vector<data_wapi_signal::ZxgListItem> items);
data_wapi_signal::ZxgListItem Item(int server_group,
                                   short market,
                                   const std::wstring& code,
                                   double price = 0.0);
data_wapi_signal::UpdateZxgRsp UpdateAnswer(const SentRequest& req, const std::wstring& status);

// A centre of its own on a temporary folder and a fake transport.
struct CenterEnv {
  CenterEnv();
  ~CenterEnv();
  // Signs in |user| (an account unless |guest|); the file is prepared at
  // once (no UI loop).
  bool SignIn(const std::wstring& user, bool guest = false);
  // The group download answered with |groups|, then the list with |items|.
  void AnswerDownload(std::vector<data_wapi_signal::ZxgGroupItem> groups,
                      std::vector<data_wapi_signal::ZxgListItem> items);
  std::wstring db() const { return center->DatabasePath(); }
  // Codes of a group's rows in display order.
  std::vector<std::wstring> Codes(int group) const;

  TempDir dir;
  FakeTransport transport;
  std::unique_ptr<ZxgMgrCenter> center;
  std::chrono::steady_clock::time_point now{std::chrono::seconds(1000)};
  std::vector<std::wstring> prompts;
  bool confirm = false;
};

// The process's centre (ZxgMgrCenter::GetInstance(), the one every view
// asks) signed in as |user| on a temporary folder and a fake transport, with
// every code listed; the destructor takes the fake and the folder away
// again and empties the groups. One at a time.
struct ProcessCenterEnv {
  explicit ProcessCenterEnv(const std::wstring& user = L"view-test");
  ~ProcessCenterEnv();
  // Answers every add and delete request not answered yet with success, in
  // the order sent (each answer lets the next queued request go out).
  void AcknowledgeAll();
  ZxgMgrCenter* center() const { return ZxgMgrCenter::GetInstance(); }
  std::wstring db() const { return center()->DatabasePath(); }

  TempDir dir;
  FakeTransport transport;
  bool signed_in = false;

 private:
  size_t answered_ = 0;
};

// Rows of a table as "col=value|..." texts in rowid order (tests read the
// file directly).
std::vector<std::string> Dump(const std::wstring& db, const std::string& sql);

}  // namespace zxg_test

#endif  // APP_ZXG_TESTS_ZXG_TEST_UTIL_H_
