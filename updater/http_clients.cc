/*
 * Downloads over HTTP with libcurl, either into an open file with progress posts and an optional
 * MD5, or into memory for small REST replies. Both routes set up a handle through CommonOptions
 * and receive data in WriteBlock, which enforces the byte cap and keeps its counts in a Transfer
 * on the caller's stack. For a file download with a digest, WriteBlock also reports its progress
 * to a Hasher, whose thread reads the same file back. CurlDownload joins that thread before it
 * returns, so the descriptor must stay open and the file unchanged by others until then.
 */
#include "updater/http_clients.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/winc/winc.h"

namespace updater {
namespace {

// The MD5 of a file being written, taken on a thread of its own that reads
// back (from the page cache) what the transfer has written so far, so the
// hashing overlaps the transfer instead of following it.
class Hasher {
 public:
  // The thread starts last, in the body, when every member is constructed and ctx_ and ok_ are
  // set, since Run uses them at once.
  explicit Hasher(int fd) : fd_(fd), buffer_(1 << 20) {
    ctx_ = EVP_MD_CTX_new();
    ok_ = ctx_ != nullptr && EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr) == 1;
    thread_ = std::thread([this] { Run(); });
  }
  // The thread must be joined before the context is freed and before the thread member is
  // destroyed; destroying a joinable std::thread ends the program.
  ~Hasher() {
    Finish();
    EVP_MD_CTX_free(ctx_);
  }
  // Transfer thread: |total| bytes are in the file now.
  void Written(uint64_t total) {
    std::lock_guard<std::mutex> hold(lock_);
    // |total| is a running sum, not the size of the last block. The thread is woken only when a
    // full buffer of 1 MiB is waiting; a shorter rest is left for Finish.
    written_ = total;
    if (written_ - hashed_ >= buffer_.size())
      changed_.notify_one();
  }
  // Ends the thread once everything written is hashed; true with the words.
  bool Finish(uint32_t words[4] = nullptr, uint64_t* bytes = nullptr) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      done_ = true;
      changed_.notify_one();
    }
    // Finish may already have run when the destructor calls it, and a thread can be joined only
    // once.
    if (thread_.joinable())
      thread_.join();
    if (words == nullptr || !ok_)
      return false;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx_, digest, &length) != 1 || length != 16)
      return false;
    for (int k = 0; k < 4; ++k)
      words[k] = uint32_t{digest[4 * k]} | uint32_t{digest[4 * k + 1]} << 8 |
                 uint32_t{digest[4 * k + 2]} << 16 | uint32_t{digest[4 * k + 3]} << 24;
    *bytes = hashed_;
    return true;
  }

 private:
  void Run() {
    for (;;) {
      uint64_t target;
      bool done;
      {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return done_ || written_ - hashed_ >= buffer_.size(); });
        // Both values are copied under one lock. Finish comes after the last Written, so when
        // |done| is true |target| is the final length and the loop below hashes the tail before
        // the thread ends.
        target = written_;
        done = done_;
      }
      while (ok_ && hashed_ < target) {
        // With 1,200,000 bytes written and none hashed, full reads take 1,048,576 bytes and then
        // 151,424. Reading stops at |target|, never beyond what the transfer has reported.
        const size_t want =
            static_cast<size_t>(std::min<uint64_t>(buffer_.size(), target - hashed_));
        const ssize_t n = ::pread(fd_, buffer_.data(), want, static_cast<off_t>(hashed_));
        if (n < 0 && errno == EINTR)
          continue;
        // The end of the file before |target| means that it is shorter than reported, so this
        // counts as a failure just like a read error, and Finish gives no words.
        if (n <= 0) {
          ok_ = false;
          break;
        }
        EVP_DigestUpdate(ctx_, buffer_.data(), static_cast<size_t>(n));
        // The lock covers only the counter, so that Written does not wait for a read or for
        // hashing. This thread can read hashed_ without it because nobody else writes it.
        std::lock_guard<std::mutex> hold(lock_);
        hashed_ += static_cast<uint64_t>(n);
      }
      if (done)
        return;
    }
  }

  const int fd_;
  std::vector<char> buffer_;
  EVP_MD_CTX* ctx_ = nullptr;
  bool ok_ = false;  // Hasher thread (and after the join).
  std::mutex lock_;
  std::condition_variable changed_;
  uint64_t written_ = 0;  // Guarded by lock_.
  uint64_t hashed_ = 0;   // Guarded by lock_ (written by the hasher only).
  bool done_ = false;     // Guarded by lock_.
  std::thread thread_;
};

// The state of one transfer, handed to the curl callbacks as their user pointer, so it must
// outlive curl_easy_perform. Data goes to |body| when it is set, else to |fd|. A |cap| of 0 means
// no limit, and |last_percent| starts at -1 so that 0 percent counts as a change.
struct Transfer {
  int fd = -1;
  std::string* body = nullptr;
  uint64_t written = 0;
  uint64_t cap = 0;
  bool over_cap = false;
  bool write_failed = false;
  HWND window = nullptr;
  std::chrono::milliseconds interval{50};
  std::chrono::steady_clock::time_point last_post{};
  int last_percent = -1;
  int posts = 0;
  Hasher* hasher = nullptr;  // Told of every written block when set.
};

// Any return value other than the block's length makes curl stop with a write error; that is how
// the cap and a failed write end the transfer.
size_t WriteBlock(char* data, size_t size, size_t count, void* user) {
  Transfer* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (data == nullptr || n == 0)
    return 0;
  // Checked before anything is stored: with a cap of 1000 and 900 bytes written, a block of 200 is
  // refused whole and the count stays at 900.
  if (t->cap != 0 && t->written + n > t->cap) {
    t->over_cap = true;
    return 0;
  }
  if (t->body != nullptr) {
    t->body->append(data, n);
  } else {
    size_t done = 0;
    // write may take only part of the block, so the loop goes on from where it stopped.
    while (done < n) {
      const ssize_t w = ::write(t->fd, data + done, n - done);
      if (w < 0 && errno == EINTR)
        continue;
      if (w <= 0) {
        t->write_failed = true;
        return 0;
      }
      done += static_cast<size_t>(w);
    }
  }
  t->written += n;
  // Told only after the bytes are in the file, since the hasher reads them back from there.
  if (t->hasher != nullptr)
    t->hasher->Written(t->written);
  return n;
}

// |total| stays 0 while the server has not given a length, and then nothing is posted. 512 of 2048
// bytes give 25. A return value other than 0 would abort the transfer.
int CurlProgressCallback(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  Transfer* t = static_cast<Transfer*>(user);
  if (total <= 0)
    return 0;
  const int percent =
      static_cast<int>(static_cast<float>(now) / static_cast<float>(total) * 100.0f);
  const auto at = std::chrono::steady_clock::now();
  // One post per changed percent, and no more than one per interval.
  if (percent == t->last_percent || at - t->last_post < t->interval)
    return 0;
  t->last_percent = percent;
  t->last_post = at;
  ++t->posts;
  if (t->window != nullptr)
    ::PostMessageW(t->window, UPDATE_MSG_FILE_PERCENT, static_cast<WPARAM>(percent), 0);
  return 0;
}

void CommonOptions(CURL* curl, const std::string& url, const HttpLimits& limits) {
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for its timeouts, which is needed in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(limits.connect_timeout.count()));
  // Less than 1 byte per second over the whole low speed time ends the transfer, so a stalled
  // server is given up while a slow but steady download may go on.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.low_speed_time.count()));
  if (limits.total_timeout.count() > 0)
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limits.total_timeout.count()));
  // Lets curl refuse a reply whose announced length is too large; WriteBlock still counts the
  // bytes for replies that announce none.
  if (limits.max_bytes != 0)
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!limits.ca_file.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, limits.ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
}

}  // namespace

CurlGlobal& CurlGlobal::Init() {
  // A function's static is built once even when several threads arrive together, so curl's global
  // setup is complete before any handle is made.
  static CurlGlobal global;
  return global;
}

CurlGlobal::CurlGlobal() {
  curl_global_init(CURL_GLOBAL_ALL);
}

CurlGlobal::~CurlGlobal() {
  curl_global_cleanup();
}

bool CurlDownload(HWND window,
                  const std::string& url,
                  int fd,
                  const HttpLimits& limits,
                  int* curlCode,
                  int* httpCode,
                  DownloadDigest* digest) {
  *curlCode = -1;
  *httpCode = 0;
  CurlGlobal::Init();
  CURL* curl = curl_easy_init();
  if (curl == nullptr)
    return false;
  // Old content goes and the offset returns to 0, so that file positions agree with |written| and
  // the hasher, which both count from 0.
  if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    curl_easy_cleanup(curl);
    return false;
  }
  Transfer transfer;
  transfer.fd = fd;
  transfer.cap = limits.max_bytes;
  transfer.window = window;
  transfer.interval = limits.progress_interval;
  std::unique_ptr<Hasher> hasher;
  if (digest != nullptr) {
    *digest = DownloadDigest();
    hasher = std::make_unique<Hasher>(fd);
    transfer.hasher = hasher.get();
  }
  CommonOptions(curl, url, limits);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBlock);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // Large blocks: fewer writes and callbacks for large program files.
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 512L * 1024);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlProgressCallback);
  const CURLcode rc = curl_easy_perform(curl);
  *curlCode = static_cast<int>(rc);
  bool ok = false;
  if (rc == CURLE_OK) {
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    *httpCode = static_cast<int>(code);
    ok = (code == 200 || code == 304) && !transfer.over_cap;
  }
  curl_easy_cleanup(curl);
  if (hasher != nullptr) {
    uint32_t words[4];
    uint64_t bytes = 0;
    // Finish stands first so that the thread is joined after a failed transfer too. The digest
    // becomes valid only when the transfer succeeded and the hashed bytes equal the written ones.
    if (hasher->Finish(words, &bytes) && ok && bytes == transfer.written) {
      std::copy(words, words + 4, digest->words);
      digest->bytes = bytes;
      digest->valid = true;
    }
  }
  if (limits.progress_posts != nullptr)
    *limits.progress_posts += transfer.posts;
  return ok;
}

namespace {

// Called by curl for each header line. "Content-Type: text/html; charset=utf-8" is stored as
// "text/html", because the value is cut at the first separator or line end. A line without ": ",
// such as the status line, is passed over, and a repeated name keeps its last value.
size_t HeaderLine(char* data, size_t size, size_t count, void* user) {
  auto* headers = static_cast<std::map<std::string, std::string>*>(user);
  const std::string line(data, size * count);
  const size_t colon = line.find(": ");
  if (colon != std::string::npos && colon > 0) {
    std::string value = line.substr(colon + 2);
    const size_t cut = value.find_first_of(";|^\r\n");
    if (cut != std::string::npos)
      value.resize(cut);
    (*headers)[line.substr(0, colon)] = value;
  }
  // The full length is returned for skipped lines too, since curl takes a shorter count as an
  // error.
  return size * count;
}

}  // namespace

RestResponse RestClient::Get(const std::string& url, const std::string& ca_file) {
  RestResponse response;
  CurlGlobal::Init();
  CURL* curl = curl_easy_init();
  if (curl == nullptr)
    return response;
  const RestRequestOptions options;
  HttpLimits limits;
  limits.connect_timeout = std::chrono::milliseconds(options.timeout);
  // The option is in milliseconds and these limits in seconds: 5000 gives 5 and 15. A value below
  // 1000 divides to 0, which curl would take as no limit, so at least 1 is used.
  limits.low_speed_time = std::chrono::seconds(std::max(1, options.timeout / 1000));
  limits.total_timeout = std::chrono::seconds(3 * std::max(1, options.timeout / 1000));
  limits.max_bytes = 1 << 20;
  limits.ca_file = ca_file;
  Transfer transfer;
  transfer.body = &response.body;
  transfer.cap = limits.max_bytes;
  CommonOptions(curl, url, limits);
  // Set after CommonOptions, because the last value given for a curl option counts.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, static_cast<long>(options.followRedirects));
  struct curl_slist* header_list = nullptr;
  for (const auto& [name, value] : options.headers)
    header_list = curl_slist_append(header_list, (name + ": " + value).c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list);
  if (!options.proxy.host.empty()) {
    curl_easy_setopt(curl, CURLOPT_PROXY, options.proxy.host.c_str());
    if (!options.proxy.user.empty() && !options.proxy.password.empty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, options.proxy.user.c_str());
      curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, options.proxy.password.c_str());
    }
  }
  if (!options.basicAuth.user.empty() && !options.basicAuth.password.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, options.basicAuth.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, options.basicAuth.password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBlock);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HeaderLine);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  // A transfer that broke off or went over the cap may have left part of a body, which is cleared
  // so that the caller does not take it for a whole reply.
  if (curl_easy_perform(curl) == CURLE_OK && !transfer.over_cap) {
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    response.code = static_cast<int>(code);
  } else {
    response.body.clear();
  }
  curl_easy_cleanup(curl);
  // curl does not copy the header list, so it is freed only after the handle that refers to it.
  curl_slist_free_all(header_list);
  return response;
}

}  // namespace updater
