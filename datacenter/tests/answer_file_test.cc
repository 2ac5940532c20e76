// File transfer over the quote connection (pieces, the download table,
// "GlobalInfo.dat" and StartupDate) and the unzip buffer of whole-market
// frames.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "constants/startup_date.h"
#include "datacenter/internal/file_transfer.h"
#include "datacenter/internal/unzip_buffer.h"
#include "datacenter/tests/frame_builder.h"

namespace data_center::test {
namespace {

using FileRec = Recorder<structs::GetFile_ans, structs::GetFile_req>;
using CptRec = Recorder<structs::RegCPTMin_ans, structs::RegCPTMin_req>;

// Stands in for the network: records each range query instead of sending it. Send is static so
// that its address can be installed as the sender, and it therefore reaches the list through the
// one shared instance, which SetUp clears.
struct RangeQueries {
  struct Query {
    std::string name;
    int32_t first, length, req_id;
  };
  std::vector<Query> sent;
  static RangeQueries& Get() {
    static RangeQueries q;
    return q;
  }
  static void Send(const std::string& name, int32_t first, int32_t length, int32_t req_id) {
    Get().sent.push_back({name, first, length, req_id});
  }
};

// The pattern repeats every 251 bytes, which does not divide the piece length of 20480. Byte 0 is
// 3 and byte 20480 is 42, so a piece stored at the wrong place changes the content.
std::string Content(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((i * 7 + 3) % 251);
  return s;
}

// Runs the transfer without a connection: replies are dispatched directly and the queries they
// cause land in RangeQueries. The download table, the sender and StartupDate outlive a test, so
// they are reset or restored around each one.
class FileTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileRec::Register("getFile");
    CptRec::Register("regCPTMin");
    FileRec::Get().Take();
    CptRec::Get().Take();
    answers::ResetFileDownloads();
    answers::SetFileRangeSender(&RangeQueries::Send);
    RangeQueries::Get().sent.clear();
    saved_date_ = StartupDate.load();
  }
  void TearDown() override {
    // Removes the hook, so that later code in this process no longer records into RangeQueries.
    answers::SetFileRangeSender(nullptr);
    answers::ResetFileDownloads();
    StartupDate.store(saved_date_);
  }
  // Answers every range query with the asked piece of |content| until none
  // is left; returns the number of pieces served.
  int Serve(const std::string& name, const std::string& content, int32_t variant = 0) {
    int served = 0;
    size_t next = 0;
    // The list grows while it is walked: dispatching a piece can append the query for the next
    // one. The loop therefore compares with the current size each time.
    while (next < RangeQueries::Get().sent.size()) {
      // A copy, not a reference: the dispatch below may append to the vector and move its
      // elements.
      const auto q = RangeQueries::Get().sent[next++];
      const size_t first = static_cast<size_t>(q.first);
      // substr cuts at the end of the content. For 50000 bytes, the query at 40960 asks for 20480
      // and gets the remaining 9040.
      const std::string piece = content.substr(first, static_cast<size_t>(q.length));
      DispatchReply(FilePieceReply(q.req_id, variant, name, q.first, piece));
      ++served;
    }
    return served;
  }
  int32_t saved_date_ = 0;
};

TEST_F(FileTransferTest, FileOf50000BytesComesInThreePiecesAndOneAnswer) {
  const std::string content = Content(50000);
  ASSERT_TRUE(DispatchReply(FileInfoReply(31, "data/x.dat", 50000)));
  // The variant 7 given here must come back as the message code of the finished answer.
  EXPECT_EQ(3, Serve("data/x.dat", content, 7));
  const auto& q = RangeQueries::Get().sent;
  ASSERT_EQ(3u, q.size());
  EXPECT_EQ(0, q[0].first);
  EXPECT_EQ(20480, q[1].first);
  EXPECT_EQ(40960, q[2].first);
  // Even the last query asks for a full piece length; only the reply is shorter.
  for (const auto& one : q) {
    EXPECT_EQ(20480, one.length);
    EXPECT_EQ(31, one.req_id);
  }
  auto got = FileRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(content, std::string(got[0].ans.vBuf.begin(), got[0].ans.vBuf.end()));
  EXPECT_EQ(1, got[0].ans.changed);
  EXPECT_EQ(0, got[0].ans.moreParts);
  EXPECT_EQ(31, got[0].msg.reqId);
  EXPECT_EQ(7, got[0].msg.code);
  EXPECT_EQ(100, got[0].msg.ansType);
  EXPECT_EQ("", got[0].req.sFileName);
  // A finished download keeps its key in the table, but the entry behind it is emptied.
  answers::HqFileDownloadEntry entry;
  ASSERT_TRUE(answers::FindFileDownload("data/x.dat", &entry));
  EXPECT_EQ(0, entry.size);
  EXPECT_TRUE(entry.name.empty());
}

// The boundary case: the first piece already completes the file, so no query for an empty rest may
// follow.
TEST_F(FileTransferTest, ExactPieceSizeNeedsOnePiece) {
  ASSERT_TRUE(DispatchReply(FileInfoReply(1, "a", 20480)));
  EXPECT_EQ(1, Serve("a", Content(20480)));
  EXPECT_EQ(1u, FileRec::Get().Take().size());
}

TEST_F(FileTransferTest, PieceBeyondTheSizeAbandonsTheDownload) {
  ASSERT_TRUE(DispatchReply(FileInfoReply(1, "a", 100)));
  // One byte more than the 100 announced. The entry is reset to size 0, so even the correct piece
  // sent afterwards no longer completes anything.
  DispatchReply(FilePieceReply(1, 0, "a", 0, Content(101)));
  answers::HqFileDownloadEntry entry;
  ASSERT_TRUE(answers::FindFileDownload("a", &entry));
  EXPECT_EQ(0, entry.size);
  DispatchReply(FilePieceReply(1, 0, "a", 0, Content(100)));
  EXPECT_EQ(0u, FileRec::Get().Count());
}

TEST_F(FileTransferTest, RepeatedOrReorderedPiecesAreNotAppended) {
  const std::string content = Content(50000);
  // A piece counts only if it starts where the received data ends. After the first piece that is
  // 20480, so offsets 0 and 40960 are passed over; once 20480 has come, 40960 fits and completes
  // the file.
  ASSERT_TRUE(DispatchReply(FileInfoReply(1, "b", 50000)));
  DispatchReply(FilePieceReply(1, 0, "b", 0, content.substr(0, 20480)));
  DispatchReply(FilePieceReply(1, 0, "b", 0, content.substr(0, 20480)));          // repeated
  DispatchReply(FilePieceReply(1, 0, "b", 40960, content.substr(40960)));         // early
  DispatchReply(FilePieceReply(1, 0, "b", 20480, content.substr(20480, 20480)));  // expected
  EXPECT_EQ(0u, FileRec::Get().Count());
  DispatchReply(FilePieceReply(1, 0, "b", 40960, content.substr(40960)));
  auto got = FileRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(content, std::string(got[0].ans.vBuf.begin(), got[0].ans.vBuf.end()));
}

TEST_F(FileTransferTest, InformationRepliesThatStartNothing) {
  // A size of zero, below zero, above the limit or absent must create no table entry and send no
  // query.
  DispatchReply(FileInfoReply(1, "c", 0));
  DispatchReply(FileInfoReply(1, "c", -5));
  DispatchReply(FileInfoReply(1, "c", answers::kMaxFileSize + 1));
  DispatchReply(BodyBuilder().QueryHead(1, 0, 77).Field("c", 64).payload());  // no size
  EXPECT_TRUE(RangeQueries::Get().sent.empty());
  answers::HqFileDownloadEntry entry;
  EXPECT_FALSE(answers::FindFileDownload("c", &entry));
  // Pieces of unknown names, empty pieces and pieces past the body.
  DispatchReply(FilePieceReply(1, 0, "zz", 0, "abc"));
  ASSERT_TRUE(DispatchReply(FileInfoReply(1, "d", 10)));
  // Drops the first query for "d", so that the final check sees only queries caused by the bad
  // pieces.
  RangeQueries::Get().sent.clear();
  DispatchReply(FilePieceReply(1, 0, "d", 0, ""));
  DispatchReply(FilePieceReply(1, 0, "d", 0, "abc", 10));
  EXPECT_EQ(0u, FileRec::Get().Count());
  EXPECT_TRUE(RangeQueries::Get().sent.empty());
}

TEST_F(FileTransferTest, GlobalInfoSetsTheStartupDateAndAnnouncesIt) {
  std::string file = Content(50000);
  BodyBuilder date;
  date.I32(20240105);
  // The date takes the four bytes at offset 4; the rest of the file stays pattern data.
  file.replace(4, 4, date.payload());
  ASSERT_TRUE(DispatchReply(FileInfoReply(0, "GlobalInfo.dat", 50000)));
  EXPECT_EQ(3, Serve("GlobalInfo.dat", file));
  EXPECT_EQ(20240105, StartupDate.load());
  auto got = CptRec::Get().Take();
  ASSERT_EQ(3u, got.size());
  const int16_t markets[] = {1, 0, 8};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(markets[i], got[i].req.market);
    EXPECT_EQ(20240105, got[i].ans.dwTradeDate);
    // The sequence carries the date as well, while the time stays 0.
    EXPECT_EQ(20240105, got[i].ans.dwTradeSequence);
    EXPECT_EQ(0, got[i].ans.dwTradeTime);
    EXPECT_EQ(0, got[i].msg.reqId);
  }
  EXPECT_EQ(0u, FileRec::Get().Count());
}

TEST_F(FileTransferTest, GlobalInfoWithoutAValidDateKeepsTheOldOne) {
  StartupDate.store(20230301);
  // The values fail in different ways: zero, month 13 with day 32, 29 February in a year that is
  // not a leap year, too few digits, and a negative number.
  for (int32_t bad : {0, 20241332, 20230229, 12345, -20240105}) {
    SCOPED_TRACE(bad);
    std::string file = Content(16);
    BodyBuilder date;
    date.I32(bad);
    file.replace(4, 4, date.payload());
    ASSERT_TRUE(DispatchReply(FileInfoReply(0, "GlobalInfo.dat", 16)));
    Serve("GlobalInfo.dat", file);
    // Serve walks the list from its start, so queries left from this round would be answered again
    // in the next.
    RangeQueries::Get().sent.clear();
    EXPECT_EQ(20230301, StartupDate.load());
    EXPECT_EQ(0u, CptRec::Get().Count());
  }
  // Too short to hold a date.
  ASSERT_TRUE(DispatchReply(FileInfoReply(0, "GlobalInfo.dat", 6)));
  // The date would need bytes 4 to 7, but the file ends after byte 5.
  Serve("GlobalInfo.dat", Content(6));
  EXPECT_EQ(20230301, StartupDate.load());
  EXPECT_EQ(0u, FileRec::Get().Count());
}

// --- unzip buffer --------------------------------------------------------

TEST(UnzipBufferTest, ReservesTenTimesTheInputAtLeastFiveMegabytes) {
  MemFileBuffer buf;
  const std::string small = Compress(std::string(100, 'a'));
  ASSERT_TRUE(UnzipToMemFile(reinterpret_cast<const unsigned char*>(small.data()),
                             static_cast<uint32_t>(small.size()), &buf));
  // Ten times the few compressed bytes is far below the minimum, so the minimum of 5242880
  // applies.
  EXPECT_EQ(5242880, buf.capacity());
  EXPECT_EQ(100, buf.size());
  EXPECT_TRUE(buf.valid());
  // Remembered to show that a second, smaller unzip keeps the same memory and only the size
  // changes.
  const unsigned char* block = buf.block();
  const std::string other = Compress(std::string(50, 'b'));
  ASSERT_TRUE(UnzipToMemFile(reinterpret_cast<const unsigned char*>(other.data()),
                             static_cast<uint32_t>(other.size()), &buf));
  EXPECT_EQ(block, buf.block());  // reused
  EXPECT_EQ(50, buf.size());
  EXPECT_EQ('b', buf.block()[49]);

  MemFileBuffer big;
  // Ten times 1000000 is above the minimum, so here the factor decides the capacity.
  const std::string million = Content(1000000);
  // Not a stream: the room was reserved all the same.
  EXPECT_FALSE(
      UnzipToMemFile(reinterpret_cast<const unsigned char*>(million.data()), 1000000, &big));
  EXPECT_EQ(10000000, big.capacity());
}

TEST(UnzipBufferTest, FailureLeavesTheBufferEmptyAndInvalid) {
  MemFileBuffer buf;
  const std::string good = Compress(std::string(1000, 'x'));
  ASSERT_TRUE(UnzipToMemFile(reinterpret_cast<const unsigned char*>(good.data()),
                             static_cast<uint32_t>(good.size()), &buf));
  // Damages the stream near its front and in its middle, so the failure does not hang on one spot.
  std::string corrupt = good;
  corrupt[corrupt.size() / 2] ^= 0x55;
  corrupt[2] ^= 0x11;
  EXPECT_FALSE(UnzipToMemFile(reinterpret_cast<const unsigned char*>(corrupt.data()),
                              static_cast<uint32_t>(corrupt.size()), &buf));
  EXPECT_FALSE(buf.valid());
  EXPECT_EQ(0, buf.size());
  const std::string cut = good.substr(0, good.size() / 2);
  // Fills the buffer again, so that the cut stream has to clear a valid result and not one already
  // empty.
  ASSERT_TRUE(UnzipToMemFile(reinterpret_cast<const unsigned char*>(good.data()),
                             static_cast<uint32_t>(good.size()), &buf));
  EXPECT_FALSE(UnzipToMemFile(reinterpret_cast<const unsigned char*>(cut.data()),
                              static_cast<uint32_t>(cut.size()), &buf));
  EXPECT_FALSE(buf.valid());
  EXPECT_FALSE(UnzipToMemFile(nullptr, 10, &buf));
}

// The 41943040 zero bytes are eight times the minimum capacity, so the unzip succeeds only if the
// buffer grows on the way.
TEST(UnzipBufferTest, HighlyCompressibleBlocksGrowTheBuffer) {
  const std::string zeros(40u << 20, '\0');
  const std::string z = Compress(zeros);
  // Guards the premise: if the input compressed less well, the first reservation could exceed the
  // minimum and the test would show less.
  ASSERT_LT(z.size() * 10, size_t{5242880});
  MemFileBuffer buf;
  ASSERT_TRUE(UnzipToMemFile(reinterpret_cast<const unsigned char*>(z.data()),
                             static_cast<uint32_t>(z.size()), &buf));
  EXPECT_EQ(static_cast<int32_t>(zeros.size()), buf.size());
  EXPECT_GE(buf.capacity(), buf.size());
  EXPECT_TRUE(buf.valid());
}

TEST(UnzipBufferTest, ReserveAndFree) {
  MemFileBuffer buf;
  // Reserving nothing succeeds but gives no block, and the buffer does not count as valid.
  EXPECT_TRUE(buf.Reserve("x", 0));
  EXPECT_EQ(nullptr, buf.block());
  EXPECT_FALSE(buf.valid());
  EXPECT_TRUE(buf.Reserve("y", 64));
  EXPECT_EQ(64, buf.capacity());
  // Reserve sets the size to the whole room, not to 0.
  EXPECT_EQ(64, buf.size());
  EXPECT_EQ(buf.block(), buf.position());
  EXPECT_EQ("y", buf.label());
  buf.Free();
  EXPECT_EQ(nullptr, buf.block());
  EXPECT_EQ(0, buf.capacity());
  EXPECT_EQ(0, buf.size());
  // Valid after Free although there is no block, so valid() alone does not tell that data is
  // present.
  EXPECT_TRUE(buf.valid());
}

}  // namespace
}  // namespace data_center::test
