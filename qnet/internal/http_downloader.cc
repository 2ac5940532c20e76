#include "qnet/internal/http_downloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <regex>
#include <thread>
#include <vector>

#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"
#include "qnet/internal/http_globals.h"
#include "qnet/internal/http_request.h"
#include "qnet/qnet_log.h"
#include "qnet/url_redact.h"

namespace qnet::http {
namespace {

constexpr int64_t kMiB = 1024 * 1024;

// Result of a part that answered with a status outside 2xx (or not 206 for
// a range): libcurl's own code for "HTTP response code said error".
constexpr int kBadStatusResult = CURLE_HTTP_RETURNED_ERROR;

// The header block of the last response in |headers| (after redirects and
// interim responses, libcurl hands over every block).
std::string LastResponseHeaders(const std::string& headers) {
  size_t pos = headers.rfind("\nHTTP/");
  if (pos == std::string::npos)
    return headers;
  // A trailing empty block separator belongs to the previous response.
  return headers.substr(pos + 1);
}

}  // namespace

// Written bytes of a part whose write-back is started at once.
constexpr int64_t kWriteBackStep = 8 * kMiB;
// libcurl's receive buffer of a part (its largest allowed size).
constexpr long kPartBufferSize = 512 * 1024;
// Received bytes a part collects before it writes them: the parts share
// one file, whose writes the kernel serialises, so few large writes.
constexpr size_t kPartWriteBlock = 1 << 20;

int PartCountForSize(int64_t size) {
  if (size <= 2 * kMiB)
    return 1;
  if (size <= 10 * kMiB)
    return static_cast<int>(size / (2 * kMiB));
  if (size <= 50 * kMiB)
    return 5;
  int64_t parts = size / (10 * kMiB);
  return parts > 10 ? 10 : static_cast<int>(parts);
}

std::string EntityTagFromHeaders(const std::string& headers) {
  // Header names are case-insensitive (HTTP/2 sends them in lower case).
  std::string lower = AsciiLower(headers);
  size_t pos = std::string::npos;
  size_t search = lower.size();
  while (search != std::string::npos) {
    size_t found = lower.rfind("etag:", search);
    if (found == std::string::npos)
      break;
    if (found == 0 || lower[found - 1] == '\n') {
      pos = found;
      break;
    }
    search = found - 1;
  }
  if (pos == std::string::npos)
    return std::string();
  size_t begin = pos + 5;
  while (begin < headers.size() && (headers[begin] == ' ' || headers[begin] == '\t'))
    ++begin;
  size_t end = headers.find_first_of("\r\n", begin);
  if (end == std::string::npos)
    end = headers.size();
  while (end > begin && (headers[end - 1] == ' ' || headers[end - 1] == '\t'))
    --end;
  return headers.substr(begin, end - begin);
}

bool HeadersAcceptRanges(const std::string& headers) {
  static const std::regex kAcceptRanges("Accept-Ranges\\s*:\\s*bytes", std::regex::icase);
  return std::regex_search(LastResponseHeaders(headers), kAcceptRanges);
}

// One byte range of a download. Owned by the thread that runs it.
struct HttpDownloader::DownloadHelper::Part {
  int fd = -1;  // The shared temporary file; not owned.
  int64_t start = 0;
  int64_t end = 0;                   // Inclusive; 0: whole file without a range; -1: to the end.
  int64_t limit = -1;                // Last byte this part may write; -1: no limit.
  int64_t offset = 0;                // Where |pending| goes in the file.
  int64_t flushed = 0;               // Written back up to here (started).
  std::vector<char> pending;         // Received bytes not yet written.
  bool cut = false;                  // More came than |limit| lets in.
  std::string headers;               // This part's own response headers.
  DownloadHelper* helper = nullptr;  // Not owned; outlives the part.
};

HttpDownloader::DownloadHelper::DownloadHelper()
    : progress_([](double, double, int) { return 0; }),
      completion_([](int, bool, const std::string&) {}) {}

HttpDownloader::DownloadHelper::~DownloadHelper() {
  JoinCleanup();
}

void HttpDownloader::DownloadHelper::JoinCleanup() {
  if (cleanup_.joinable())
    cleanup_.join();
}

bool HttpDownloader::DownloadHelper::CommitOverTarget(sysapi::AtomicFileWriter* file) {
  // Renaming over a large old target frees its blocks inside the rename.
  // A second name for the old file keeps it alive through the rename; the
  // blocks are freed when that name goes, on a thread of its own. The
  // target always names a whole file: the old one until the rename, the
  // new one after it; a failed rename leaves the old one in place.
  JoinCleanup();
  const std::string target = sysapi::NativePath(target_path_);
  // In the download's own ".dl" names, so no file of the user's is touched.
  const std::string old_name = target + ".dl.old";
  ::unlink(old_name.c_str());
  const bool linked = ::link(target.c_str(), old_name.c_str()) == 0;
  const bool ok = file->Commit();
  if (!linked)
    return ok;
  if (!ok) {
    ::unlink(old_name.c_str());
    return false;
  }
  try {
    cleanup_ = std::thread([old_name] { ::unlink(old_name.c_str()); });
  } catch (const std::exception&) {
    ::unlink(old_name.c_str());
  }
  return true;
}

void HttpDownloader::DownloadHelper::Reset() {
  std::lock_guard<std::mutex> lock(lock_);
  http_code_ = 0;
  total_size_ = 0;
  bytes_written_ = 0;
  probe_headers_.clear();
  error_.clear();
  etag_received_.clear();
  ranges_accepted_ = false;
  failed_ = false;
  first_failure_ = 0;
  curl_code_ = -1;
}

int64_t HttpDownloader::DownloadHelper::GetDownloadFileSize() {
  if (url_.empty())
    return -1;
  request_id_ = CurrentRequestNumber();
  int64_t size = -1;
  CURL* handle = curl_easy_init();
  if (handle == nullptr)
    return -1;
  try {
    probe_headers_.clear();
    curl_easy_setopt(handle, CURLOPT_SHARE, HttpShareHandle());
    curl_easy_setopt(handle, CURLOPT_DNS_CACHE_TIMEOUT, 300L);
    ApplyCertificateOptions(handle, use_ca_file_);
    ApplyProtocolOptions(handle);
    curl_easy_setopt(handle, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 5L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    if (cancel_) {
      curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CancelProgress);
      curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel_.get()));
    }
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &AppendToString);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &probe_headers_);

    CURLcode result = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    std::lock_guard<std::mutex> lock(lock_);
    curl_code_ = static_cast<int>(result);
    http_code_ = static_cast<int>(status);
    if (result != CURLE_OK) {
      error_ = curl_easy_strerror(result);
    } else {
      curl_off_t length = -1;
      curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      size = length;
      ranges_accepted_ = HeadersAcceptRanges(probe_headers_);
      if (!etag_to_compare_.empty()) {
        etag_received_ = EntityTagFromHeaders(probe_headers_);
        if (etag_received_ == etag_to_compare_)
          http_code_ = 304;
      }
    }
  } catch (const std::exception&) {
    QNET_LOGS_ERROR("HttpDownloader::DownloadHelper::GetDownloadFileSize")
        << "exception, url=" << RedactUrl(url_);
    size = -1;
  }
  curl_easy_cleanup(handle);
  return size;
}

int HttpDownloader::DownloadHelper::Download() {
  int64_t size = GetDownloadFileSize();
  total_size_ = static_cast<double>(size);
  if (!etag_to_compare_.empty() && http_code_ == 304)
    return 0;  // Unchanged: nothing is written, no completion call.
  if (size < 0) {
    if (curl_code_ == 0 || curl_code_ == -1) {
      error_ = "content length unknown";
    }
    curl_code_ = kDownloadSizeUnknown;
    return kDownloadSizeUnknown;
  }
  if (max_bytes_ > 0 && size > max_bytes_) {
    error_ = "reply larger than " + std::to_string(max_bytes_) + " bytes";
    QNET_LOGS_WARN("HttpDownloader::DownloadHelper::Download")
        << error_ << " (announced " << size << "), not started, url=" << RedactUrl(url_);
    curl_code_ = CURLE_WRITE_ERROR;
    failed_ = true;
    completion_(request_id_, false, error_);
    return CURLE_WRITE_ERROR;
  }

  sysapi::AtomicWriteOptions options;
  options.temp_suffix = ".dl";
  sysapi::AtomicFileWriter file(sysapi::NativePath(target_path_), options);
  if (!file.Open()) {
    error_ = "cannot create the temporary file";
    curl_code_ = kDownloadTempFileFailed;
    return kDownloadTempFileFailed;
  }

  int parts = PartCountForSize(size);
  if (parts > max_parts_)
    parts = max_parts_;
  if (parts < 1)
    parts = 1;
  max_parts_ = parts;

  int result = 0;
  const bool ranged = ranges_accepted_ && parts > 1;
  if (ranged) {
    int64_t part_size = size / parts;
    std::vector<int> results(parts, 0);
    std::vector<std::thread> threads;
    threads.reserve(parts);
    for (int i = 0; i < parts; ++i) {
      auto part = std::make_unique<Part>();
      part->fd = file.fd();
      part->start = i * part_size;
      part->end = (i + 1 == parts) ? -1 : (i + 1) * part_size - 1;
      // The last part too stops at the file's end, so a server that ignores
      // the range cannot make it write past the file.
      part->limit = (i + 1 == parts) ? size - 1 : part->end;
      part->offset = part->start;
      part->flushed = part->start;
      part->helper = this;
      try {
        threads.emplace_back([this, &results, i, p = std::move(part)]() mutable {
          results[i] = DownloadPart(std::move(p));
        });
      } catch (const std::exception&) {
        results[i] = kDownloadSizeUnknown;
        MarkFailed(kDownloadSizeUnknown, 0);
        break;
      }
    }
    for (std::thread& thread : threads)
      thread.join();
    for (int r : results) {
      if (r != 0) {
        result = r;
        break;
      }
    }
    // Parts stopped because another failed report 42; the cause is the
    // first failure.
    if (failed_ && first_failure_ != 0)
      result = first_failure_;
    // The ranges must cover the whole file, byte for byte.
    if (result == 0 && !failed_ && bytes_written_ != static_cast<double>(size))
      MarkFailed(CURLE_PARTIAL_FILE, http_code_);
  } else {
    auto part = std::make_unique<Part>();
    part->fd = file.fd();
    part->helper = this;
    // A server that sends more than the limit is cut off there.
    if (max_bytes_ > 0)
      part->limit = max_bytes_ - 1;
    result = DownloadPart(std::move(part));
  }

  if (failed_ && result == 0)
    result = first_failure_ != 0 ? first_failure_ : kBadStatusResult;
  if (result != 0 && !failed_)
    MarkFailed(result, http_code_);
  if (!failed_ && !CommitOverTarget(&file)) {
    error_ = "cannot move the temporary file into place";
    MarkFailed(CURLE_WRITE_ERROR, http_code_);
    result = CURLE_WRITE_ERROR;
  }
  if (failed_)
    file.Abandon();
  curl_code_ = result;
  completion_(request_id_, !failed_, error_);
  return result;
}

void HttpDownloader::DownloadHelper::MarkFailed(int curl_code, int http_code) {
  std::lock_guard<std::mutex> lock(lock_);
  if (!failed_) {
    first_failure_ = curl_code;
    error_ = curl_easy_strerror(static_cast<CURLcode>(curl_code));
  }
  failed_ = true;
  if (http_code != 0)
    http_code_ = http_code;
}

int HttpDownloader::DownloadHelper::DownloadPart(std::unique_ptr<Part> part) {
  CURL* handle = curl_easy_init();
  if (handle == nullptr) {
    MarkFailed(CURLE_FAILED_INIT, 0);
    return CURLE_FAILED_INIT;
  }
  int result = kDownloadSizeUnknown;
  try {
    curl_easy_setopt(handle, CURLOPT_SHARE, HttpShareHandle());
    curl_easy_setopt(handle, CURLOPT_DNS_CACHE_TIMEOUT, 300L);
    ApplyCertificateOptions(handle, use_ca_file_);
    ApplyProtocolOptions(handle);
    curl_easy_setopt(handle, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(handle, CURLOPT_POST, 0L);
    // No total limit unless the caller set one: a long download is not a
    // stall. Stalls end by the low-speed rule and the connect limit.
    if (timeout_seconds_ > 0)
      curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(timeout_seconds_));
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &AppendToString);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &part->headers);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WritePart);
    // Large receive blocks: fewer writes of the file per megabyte.
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kPartBufferSize);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, part.get());
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &ProgressPart);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, part.get());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, kDownloadUserAgent);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, kDownloadConnectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 5L);
    std::string range;
    if (part->end != 0) {
      range = std::to_string(part->start) + "-";
      if (part->end != -1)
        range += std::to_string(part->end);
      curl_easy_setopt(handle, CURLOPT_RANGE, range.c_str());
    }

    part->pending.reserve(kPartWriteBlock);
    CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK && !FlushPart(part.get()))
      code = CURLE_WRITE_ERROR;
    result = static_cast<int>(code);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    int http_code = static_cast<int>(status);
    // A range must come back as 206; a 200 means the server ignored it.
    bool bad_status = http_code < 200 || http_code > 300 || (part->end != 0 && http_code != 206);
    if (result == 0 && bad_status)
      result = kBadStatusResult;
    if (result != 0) {
      MarkFailed(result, http_code);
      if (part->cut && max_bytes_ > 0 && part->limit == max_bytes_ - 1) {
        std::lock_guard<std::mutex> lock(lock_);
        error_ = "reply larger than " + std::to_string(max_bytes_) + " bytes";
        QNET_LOGS_WARN("HttpDownloader::DownloadHelper::DownloadPart")
            << error_ << ", aborted, url=" << RedactUrl(url_);
      }
    } else {
      std::lock_guard<std::mutex> lock(lock_);
      http_code_ = http_code;
    }
    std::string etag = EntityTagFromHeaders(part->headers);
    std::lock_guard<std::mutex> lock(lock_);
    etag_received_ = etag;
  } catch (const std::exception&) {
    result = kDownloadSizeUnknown;
    MarkFailed(result, 0);
  }
  curl_easy_cleanup(handle);
  return result;
}

size_t HttpDownloader::DownloadHelper::WritePart(char* data,
                                                 size_t size,
                                                 size_t count,
                                                 void* userdata) {
  Part* part = static_cast<Part*>(userdata);
  int64_t length = static_cast<int64_t>(size * count);
  if (part->limit >= 0) {
    int64_t room = part->limit - (part->offset + static_cast<int64_t>(part->pending.size())) + 1;
    if (room < 0)
      room = 0;
    if (length > room) {
      length = room;  // A short answer ends the part with a write error.
      part->cut = true;
    }
  }
  part->pending.insert(part->pending.end(), data, data + length);
  if (part->pending.size() >= kPartWriteBlock && !FlushPart(part))
    return 0;
  return static_cast<size_t>(length);
}

bool HttpDownloader::DownloadHelper::FlushPart(Part* part) {
  DownloadHelper* helper = part->helper;
  // Parts write disjoint ranges with positioned writes, so they write in
  // parallel; only the byte count is shared.
  const int64_t length = static_cast<int64_t>(part->pending.size());
  int64_t written = 0;
  while (written < length) {
    ssize_t n =
        ::pwrite(part->fd, part->pending.data() + written, static_cast<size_t>(length - written),
                 static_cast<off_t>(part->offset + written));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      std::perror("pwrite");
      break;
    }
    written += n;
  }
  part->offset += written;
  part->pending.clear();
  // Write-back starts while the transfer goes on, so that the sync before
  // the file is moved into place finds little left to write.
  if (part->offset - part->flushed >= kWriteBackStep) {
    ::sync_file_range(part->fd, part->flushed, part->offset - part->flushed, SYNC_FILE_RANGE_WRITE);
    part->flushed = part->offset;
  }
  std::lock_guard<std::mutex> lock(helper->lock_);
  helper->bytes_written_ += static_cast<double>(written);
  return written == length;
}

int HttpDownloader::DownloadHelper::ProgressPart(void* userdata,
                                                 int64_t,
                                                 int64_t,
                                                 int64_t,
                                                 int64_t) {
  Part* part = static_cast<Part*>(userdata);
  DownloadHelper* helper = part->helper;
  if (helper->cancel_ && helper->cancel_->load(std::memory_order_acquire))
    return 1;
  double written;
  {
    std::lock_guard<std::mutex> lock(helper->lock_);
    // Once one part has failed the download is lost; the others stop too.
    if (helper->failed_)
      return 1;
    written = helper->bytes_written_;
  }
  return helper->progress_(helper->total_size_, written, 0);
}

HttpDownloader::HttpDownloader() : helper_(std::make_shared<DownloadHelper>()) {}

HttpDownloader::~HttpDownloader() = default;

int HttpDownloader::SetProgressCallback(ProgressCallback progress) {
  if (!helper_)
    return 4;
  helper_->set_progress(std::move(progress));
  return 0;
}

int HttpDownloader::SetCompletionCallback(CompletionCallback completion) {
  if (!helper_)
    return 4;
  helper_->set_completion(std::move(completion));
  return 0;
}

}  // namespace qnet::http
