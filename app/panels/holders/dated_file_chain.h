// DatedFileChain: the download chain of one pool's dated files. For a date
// (and a file set, the term or period the pool shows) it asks for the time
// list, compares the MD5 it announces with the one "md5config.ini" recorded
// for the data file, and asks for the data file only when they differ or
// the local copy is missing or no longer matches; then it hands the
// extracted XML's path to the pool.
//
// A data file is downloaded into the folder's "incoming\" and taken only
// when it is a whole gzip whose XML parses with the top element "list"; it
// then replaces the old copy by rename and the announced MD5 is recorded.
// The announced MD5 stamps the publication (the executive pools share one
// time list for their different files): a file of another digest is taken
// with a warning line. Anything else fails the step: the old file and the
// recorded MD5 stay. An empty announced MD5 is never trusted for a local
// copy nor recorded.
//
// Every request carries its own context (date, folder, file set): a new
// Start replaces both request ids, so a late answer of an earlier date or
// term changes nothing.
//
// UI thread only; the downloads run on the web API client's pool.
#ifndef APP_PANELS_HOLDERS_DATED_FILE_CHAIN_H_
#define APP_PANELS_HOLDERS_DATED_FILE_CHAIN_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "app/panels/holders/holder_files.h"
#include "app/webapi/file_records.h"
#include "base/sigslot.h"

namespace data_wapi_signal {
struct HttpRequestFileRsp;
}

namespace holders {

class DatedFileChain : public sigslot::has_slots<> {
 public:
  // The request that failed last (the retry repeats it).
  enum Step : int { kNoStep = 0, kTimeListStep = 2, kDataFileStep = 3 };
  // The pool's page switcher: 1 loading, 3 failed; |ready| gets the path
  // of the current extracted data file (it may be missing: the pool then
  // shows no record).
  struct Events {
    std::function<void(int page)> show_page;
    std::function<void(const std::wstring& xml_path)> ready;
  };

  DatedFileChain(HolderFamily family, Events events);
  ~DatedFileChain() override;
  DatedFileChain(const DatedFileChain&) = delete;
  DatedFileChain& operator=(const DatedFileChain&) = delete;

  // Starts the chain of |date| (yyyymmdd) and |files|: both pending ids are
  // dropped, the recorded MD5 is read and the time list is asked for. A
  // dated family with a date of 0 or less asks for nothing.
  void Start(int32_t date, const DatedFileSet& files);
  // Repeats the failed step; with none, starts again.
  void Retry();

  int failed_step() const { return failed_step_; }
  int32_t date() const { return date_; }
  const DatedFileSet& files() const { return files_; }
  const std::string& saved_md5() const { return saved_md5_; }
  int64_t time_list_id() const { return time_id_; }
  int64_t data_file_id() const { return data_id_; }
  // The folder of the current date's files and its extracted data file.
  std::wstring Folder() const;
  std::wstring XmlPath() const;

  // The slot of the web API's file answers (connected by the constructor).
  void OnFileDownloaded(int ok, const data_wapi_signal::HttpRequestFileRsp& rsp);

  // The data root the files go under (the user's data folder by default).
  void set_data_root(const std::wstring& root) { data_root_ = root; }

 private:
  // The context of a request in flight.
  struct Pending {
    int32_t date = 0;
    std::wstring folder;
    DatedFileSet files;
    std::string md5;  // Announced by the time list (data-file request).
  };
  void RequestTimeFile();
  void RequestDataFile(const std::string& md5, const std::string& data_date);
  void OnTimeList(const Pending& pending);
  void OnDataFile(const Pending& pending);
  void Fail(int step);
  std::wstring Url(const wchar_t* url_id, const std::wstring& name, const std::wstring& date);

  const HolderFamily family_;
  Events events_;
  std::wstring data_root_;
  int32_t date_ = 0;
  DatedFileSet files_;
  std::string saved_md5_;
  int failed_step_ = kNoStep;
  // The time list's answer of this chain, for a retried data file.
  std::string announced_md5_;
  std::string data_date_;
  int64_t time_id_ = 0;
  int64_t data_id_ = 0;
  Pending time_pending_;
  Pending data_pending_;
};

// True when |path| holds a whole gzip (unpacking to at most |max_size|
// bytes) whose XML parses with the top element "list"; |md5| (when not
// null) then gets the hexadecimal MD5 of the gzip bytes.
bool CheckDataGz(const std::wstring& path, size_t max_size, std::string* md5);

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_DATED_FILE_CHAIN_H_
