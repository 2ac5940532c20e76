// Downloads one URL into a file over libcurl. A size probe (HEAD) comes
// first; when the server's entity tag equals the caller's, nothing is
// fetched. Large files are split into up to ten byte ranges fetched in
// parallel, each on a thread of its own, while the calling thread waits.
// The data goes into "<target>.dl", which is flushed to disk and replaces
// the target only when every part succeeded and the whole file arrived;
// after a failure the temporary file is deleted and the target stays as it
// was.
// The caller configures the helper, calls Download on one thread and reads
// the outcome after it returns; parts update the outcome under lock_.
#ifndef QNET_INTERNAL_HTTP_DOWNLOADER_H_
#define QNET_INTERNAL_HTTP_DOWNLOADER_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace sysapi {
class AtomicFileWriter;
}

namespace qnet::http {

// Result codes of a download besides libcurl's own.
inline constexpr int kDownloadSizeUnknown = 2;
inline constexpr int kDownloadTempFileFailed = 3;

// User agent of the download parts.
inline constexpr char kDownloadUserAgent[] =
    "Mozilla/5.0 (Windows NT 5.1; rv:5.0) Gecko/20100101 Firefox/5.0";
// Connect time limit of a part: a dead server ends the part here, since
// downloads have no total time limit unless the caller sets one.
inline constexpr long kDownloadConnectTimeoutMs = 10000;

// Number of parts for a file of |size| bytes: 1 up to 2 MiB, size / 2 MiB up
// to 10 MiB, 5 up to 50 MiB, else size / 10 MiB, at most 10.
int PartCountForSize(int64_t size);

// The entity tag in |headers| (raw header lines): the value of the last
// "ETag" line, the name matched without regard to case; quotes stay. Empty
// when there is none.
std::string EntityTagFromHeaders(const std::string& headers);
// True when the last response in |headers| says "Accept-Ranges: bytes"
// (any case).
bool HeadersAcceptRanges(const std::string& headers);

class HttpDownloader {
 public:
  // total size, bytes written, always 0; non-zero aborts the transfer.
  using ProgressCallback = std::function<int(double total, double written, int)>;
  // request number, success, error text.
  using CompletionCallback =
      std::function<void(int request_id, bool success, const std::string& error)>;

  class DownloadHelper {
   public:
    DownloadHelper();
    // Waits until an old target replaced by the last download is removed.
    ~DownloadHelper();
    DownloadHelper(const DownloadHelper&) = delete;
    DownloadHelper& operator=(const DownloadHelper&) = delete;

    // Clears the outcome of an earlier download.
    void Reset();
    // Runs the download. 0 on success or when the file is unchanged;
    // kDownloadSizeUnknown; kDownloadTempFileFailed; otherwise the first
    // non-zero libcurl result among the parts (22 when a part answered with
    // a bad status, 18 when the ranges did not add up to the file).
    int Download();
    // The size probe: the size, or -1.
    int64_t GetDownloadFileSize();

    void set_max_parts(int parts) { max_parts_ = parts; }
    // The largest file the download takes (0: no limit): a larger announced
    // size fails before anything is written, more bytes than that fail the
    // part (result 23, error "reply larger than N bytes").
    void set_max_bytes(int64_t bytes) { max_bytes_ = bytes; }
    void set_timeout_seconds(int seconds) { timeout_seconds_ = seconds; }
    void set_url(const std::string& url) { url_ = url; }
    void set_target_path(const std::wstring& path) { target_path_ = path; }
    void set_etag_to_compare(const std::string& etag) { etag_to_compare_ = etag; }
    void set_use_ca_file(bool use) { use_ca_file_ = use; }
    void set_progress(ProgressCallback progress) { progress_ = std::move(progress); }
    void set_completion(CompletionCallback completion) { completion_ = std::move(completion); }
    // Once |*cancel| reads true the probe and every part end (result 42).
    void set_cancel(std::shared_ptr<const std::atomic<bool>> cancel) {
      cancel_ = std::move(cancel);
    }

    int max_parts() const { return max_parts_; }
    int request_id() const { return request_id_; }
    int curl_code() const { return curl_code_; }
    int http_code() const { return http_code_; }
    const std::string& error() const { return error_; }
    const std::string& etag_received() const { return etag_received_; }
    bool ranges_accepted() const { return ranges_accepted_; }
    bool failed() const { return failed_; }
    double total_size() const { return total_size_; }
    double bytes_written() const { return bytes_written_; }

   private:
    struct Part;

    // Runs one part on its own handle; returns its libcurl result.
    int DownloadPart(std::unique_ptr<Part> part);
    static size_t WritePart(char* data, size_t size, size_t count, void* userdata);
    // Writes what |part| holds back into the file; false on a write error.
    static bool FlushPart(Part* part);
    static int ProgressPart(void* userdata, int64_t, int64_t, int64_t, int64_t);
    // Records a failed part (under lock_).
    void MarkFailed(int curl_code, int http_code);

    int max_parts_ = 4;
    int64_t max_bytes_ = 0;
    int request_id_ = 0;
    int timeout_seconds_ = 0;  // 0: no total limit.
    std::wstring target_path_;
    std::string url_;
    std::string probe_headers_;
    std::string etag_to_compare_;
    bool use_ca_file_ = true;
    ProgressCallback progress_;
    CompletionCallback completion_;
    std::shared_ptr<const std::atomic<bool>> cancel_;

    // Moves the finished temporary file over the target; an old target is
    // removed afterwards by |cleanup_|, off the download's path.
    bool CommitOverTarget(sysapi::AtomicFileWriter* file);
    void JoinCleanup();
    std::thread cleanup_;

    std::mutex lock_;  // Guards the fields below.
    int curl_code_ = -1;
    int http_code_ = 0;
    std::string error_;
    std::string etag_received_;
    bool ranges_accepted_ = false;
    bool failed_ = false;
    int first_failure_ = 0;  // The first failing part's result.
    double total_size_ = 0;
    double bytes_written_ = 0;
  };

  HttpDownloader();
  ~HttpDownloader();

  // 0, or 4 without a helper.
  int SetProgressCallback(ProgressCallback progress);
  int SetCompletionCallback(CompletionCallback completion);

  DownloadHelper* helper() const { return helper_.get(); }

 private:
  std::shared_ptr<DownloadHelper> helper_;
};

}  // namespace qnet::http

#endif  // QNET_INTERNAL_HTTP_DOWNLOADER_H_
