#ifndef APP_MAIN_STANDINS_DATA_WAPI_H_
#define APP_MAIN_STANDINS_DATA_WAPI_H_

// Stand-in of the web API client (DataWapi) with the operations the
// backbone uses: the data-file download batch, the tracking request and the
// stop at shutdown. Replaced by the web API client.
//
// GetFile queues one task on the client's worker thread: each file is
// fetched with the network runtime's HTTP client, first from the configured
// file source (VSKA_FILE_SOURCE, or [datafile] source of config\qnet.ini;
// the file's name is appended), then from the list's URL, into the user's
// data folder + "data\TEMP\"; files whose MD5 equals the list's ID are
// imported into the market store; the batch result (1 when every file
// arrived, name -> MD5 of the imported files) is posted to the UI loop and
// emitted there on GetFilesDownloadedSignal (dropped with a debug line when
// no UI loop runs).
//
// Threads: GetFile, BuriedPoint and Stop on the UI thread; the downloads on
// the worker thread. Ownership: one instance, created on first use.

#include <memory>
#include <mutex>
#include <string>

#include "app/main/standins/data_wapi_types.h"
#include "base/logic_thread.h"

class DataWapi {
 public:
  static DataWapi* GetInstance();

  void GetFile(const data_wapi::DataFileList& files);
  // Fire-and-forget statistics event.
  void BuriedPoint(const std::string& event_text);
  // Drops the queued requests, waits for the running one, marks stopped.
  void Stop();
  bool stopped() const;
  bool has_worker() const;

 private:
  DataWapi() = default;
  bool EnsureWorker();
  void DoGetFile(const data_wapi::DataFileList& files);

  mutable std::mutex lock_;
  std::unique_ptr<CLogicThread> worker_;  // Guarded by lock_ (UI thread use).
  bool stopped_ = false;                  // Guarded by lock_.
};

#endif  // APP_MAIN_STANDINS_DATA_WAPI_H_
