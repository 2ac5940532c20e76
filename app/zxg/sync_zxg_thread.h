#ifndef APP_ZXG_SYNC_ZXG_THREAD_H_
#define APP_ZXG_SYNC_ZXG_THREAD_H_

// SyncZxgThread: the watchlist's database worker. At each sign-in the
// centre posts InitZxgDB to its own thread ("logic_thread"), which creates
// the two tables of a new file or upgrades an older one, and reports back
// on the UI loop through |on_done| with the sign-in's serial, so that the
// centre drops the report of an earlier sign-in. Without a UI loop the
// report is made on the worker thread's caller directly.
//
// A file that is no database (or a damaged one) is moved aside as
// "custom.dat.corrupt-<YYYYmmdd-HHMMSS>" (logged with both paths) and a
// fresh file is made, which the centre fills again from the user centre. A
// file another process holds locked is tried again after a back-off (0.5 s
// doubling up to 8 s) for as long as the sign-in lasts; the report waits
// for the outcome, so the watchlist stays pending rather than failed.
//
// Threads: Start, PostInitZxgDB and Stop on the UI thread; the Init
// functions on the worker (or any thread, for tests and tools).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/logic_thread.h"
#include "base/task.h"

class SQLite3DB;

// The kind of a finished step; 4 is the database initialisation.
enum TypeZxgSync { kZxgSyncInitDb = 4 };

class SyncZxgThread {
 public:
  using DoneCallback = std::function<void(TypeZxgSync kind, bool succeeded, uint64_t serial)>;

  explicit SyncZxgThread(DoneCallback on_done);
  ~SyncZxgThread();

  // Starts the worker thread once per object.
  void Start();
  // Posts the initialisation of |path| for |user|; the report carries
  // |serial|. Without a started thread the work runs here at once.
  void PostInitZxgDB(const std::wstring& user, const std::wstring& path, uint64_t serial);
  // Revokes queued reports and stops the thread.
  void Stop();

  // Both steps; true when both succeeded.
  static bool InitZxgDB(const std::wstring& user, const std::wstring& path);
  enum class InitOutcome { kReady, kBusy, kFailed };
  // Both steps once, with a file that is no database moved aside
  // (|*moved_aside| its new path) and made again; kBusy when the file is
  // locked or busy.
  static InitOutcome InitZxgDBOnce(const std::wstring& user,
                                   const std::wstring& path,
                                   std::wstring* moved_aside);
  // The pause before try |tries| + 1 of a busy file.
  static int BusyRetryDelayMs(int tries);
  static bool InitZxgPlateDB(const std::wstring& user, const std::wstring& path);
  static bool InitZxgDataDB(const std::wstring& user, const std::wstring& path);
  static bool TableExists(SQLite3DB& db, const char* table);
  static bool ColumnExists(SQLite3DB& db, const char* table, const char* column);

 private:
  void RunInit(std::wstring user, std::wstring path, uint64_t serial, int tries);
  void OnInitDone(int kind, bool succeeded, uint64_t serial);

  DoneCallback on_done_;
  std::unique_ptr<CLogicThread> thread_;
  bool started_ = false;
  std::atomic<uint64_t> latest_serial_{0};  // The newest sign-in posted.
  // Last: revoked before the members its tasks touch go.
  async_task::ScopedRunnableMethodFactory<SyncZxgThread> factory_{this};
};

#endif  // APP_ZXG_SYNC_ZXG_THREAD_H_
