// The local user store: custom.xml read and written back, the rules of
// sign-in, upsert and guest choice, the sealed login token (never a typed
// password, never in clear), no write after a delete or a guest sign-in,
// and the watchlist's small files.
#include "app/login/user_data_mgr.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/login/tests/login_test_util.h"
#include "platform/sysapi/named_mutex.h"
#include "qnet/signed_in_user.h"

namespace {

// A file that cannot be opened reads as an empty string, so cases that look for the absence of a
// text also look for one that must be there.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One useritem of the file with |extra| elements after its id.
std::string Item(const std::string& id, const std::string& extra = "") {
  // |extra| goes in as raw XML without escaping. Item("22") gives the id 22 and the name acc22.
  return "<useritem><id>" + id + "</id><name>acc" + id + "</name>" + extra + "</useritem>";
}

// Each case works on a custom.xml in a temp folder of its own. A store writes that file back when
// it is destroyed unless it was deleted or served a guest, so the cases watch closely when a store
// goes out of scope.
class UserDataMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "user_store_test_XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
    work_ = dir_ + "/work/";
    std::filesystem::create_directories(work_);
    // The installation's key file goes to this run's folder.
    env_.Set("VSKA_USER_DATA_DIR", dir_);
    // The guest's named mutex keeps its lock file in this run's folder too.
    env_.Set("VSKA_RUNTIME_DIR", dir_ + "/runtime/");
  }
  void TearDown() override {
    // The stores are locals of the test bodies and are gone by now, so their last write falls
    // before the folder is removed.
    env_.Restore();
    std::filesystem::remove_all(dir_);
  }

  // |key_dir| not empty: another installation's key folder.
  std::unique_ptr<UserDataMgr> Open(const std::string& key_dir = "") {
    // Set at every call and before the store is made, so a plain Open() after one with another key
    // folder is back on this run's key.
    env_.Set("VSKA_USER_DATA_DIR", key_dir.empty() ? dir_ : key_dir);
    return std::make_unique<UserDataMgr>(std::wstring(work_.begin(), work_.end()));
  }
  // The count of 9 fits none of the cases' items: what is loaded follows from the items
  // themselves. The temporary stream closes at the end of the statement, so the file is complete
  // when a store opens it.
  void WriteStore(const std::string& crt_user, const std::string& items) {
    std::ofstream(work_ + "custom.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userdata count=\"9\" crt_user=\""
        << crt_user << "\">" << items << "</userdata>";
  }
  std::string Store() { return ReadAll(work_ + "custom.xml"); }
  bool StoreExists() { return std::filesystem::exists(work_ + "custom.xml"); }

  static data_wapi_signal::LoginUserInfo Record(int id, const std::wstring& token) {
    data_wapi_signal::LoginUserInfo r;
    r.userId = id;
    r.centralToken = token;
    r.phone = L"138****0000";
    r.ephone = L"ep";
    r.productId = 3;
    return r;
  }

  std::string dir_;
  login_test::EnvVars env_;
  std::string work_;
};

TEST_F(UserDataMgrTest, NoFileGivesAnEmptyStore) {
  // No file, text that is not XML, and XML with another root must all end in the same empty store.
  // The cast gives the list one element type; a bare nullptr next to the strings would not
  // compile.
  for (const char* content : {static_cast<const char*>(nullptr), "not xml", "<other/>"}) {
    SCOPED_TRACE(content ? content : "(none)");
    std::filesystem::remove(work_ + "custom.xml");
    if (content != nullptr)
      std::ofstream(work_ + "custom.xml") << content;
    auto store = Open();
    EXPECT_TRUE(store->items.empty());
    EXPECT_EQ(1, store->GetCloseAppType());
    EXPECT_FALSE(store->IsGuest());
    EXPECT_EQ(nullptr, store->GetLoginUserItem());
    EXPECT_EQ(nullptr, store->FindUserItem(L""));
    store->storeDeleted = true;  // Leave the file as it was.
  }
}

TEST_F(UserDataMgrTest, CurrentUsersSettingsAndMarksLoadAndSaveInTheirPlaces) {
  // The second item is current; its first stock_kmark_lhxw is 0 and the
  // second 1; it has no stock_kmark_dybg.
  WriteStore("22", Item("11", "<skin>4</skin><stockzbname>MA</stockzbname>") +
                       Item("22",
                            "<skin>3</skin><stockzbname>KDJ</stockzbname>"
                            "<stock_kmark_lhxw>0</stock_kmark_lhxw>"
                            "<stock_kmark_ggdb>1</stock_kmark_ggdb>"
                            "<stock_kmark_lhxw>1</stock_kmark_lhxw>"
                            "<kline_setting_gpdb>7</kline_setting_gpdb>"
                            "<tcxk_setting_v_hot_index>0</tcxk_setting_v_hot_index>"
                            "<smlj_is_first_open>yes</smlj_is_first_open>"));
  auto store = Open();
  ASSERT_EQ(2u, store->items.size());
  EXPECT_EQ(L"22", store->GetLoginUserItem()->id);
  EXPECT_EQ(L"KDJ", store->current.stockzbname);
  EXPECT_EQ(L"成交量", store->current.stockfszbname);  // Fresh value.
  // Item 22's two values of 1 land in places 5 and 6. The other places stay 0, among them the mark
  // that has no element in the file.
  const unsigned char marks[8] = {0, 0, 0, 0, 0, 1, 1, 0};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(marks[i], store->current.kmark[i]) << i;
  EXPECT_EQ(7, store->current.kline_setting_gpdb);
  EXPECT_EQ(0, store->current.tcxk_setting_v_hot_index);
  EXPECT_EQ(0, store->current.smlj_is_first_open);  // Only "1" is 1.
  EXPECT_EQ(0, store->current.skin);                // Not copied at load.

  ASSERT_TRUE(store->SaveUserData());
  const std::string text = Store();
  EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
  // Counted anew from the two items; the file that was read said 9.
  EXPECT_NE(std::string::npos, text.find("count=\"2\""));
  // Item 22's two stock_kmark_lhxw keep their order: 0, then 1.
  const size_t item22 = text.find("<id>22</id>");
  // The search starts at item 22 because item 11 comes before it in the file and may carry
  // elements of the same name.
  const size_t first = text.find("<stock_kmark_lhxw>", item22);
  const size_t second = text.find("<stock_kmark_lhxw>", first + 1);
  // Nineteen characters: the 18 of the tag and the one digit after it.
  EXPECT_EQ("<stock_kmark_lhxw>0", text.substr(first, 19));
  EXPECT_EQ("<stock_kmark_lhxw>1", text.substr(second, 19));
  EXPECT_NE(std::string::npos, text.find("<stock_kmark_dybg>0</stock_kmark_dybg>", item22));
  struct stat st {};
  ASSERT_EQ(0, stat((work_ + "custom.xml").c_str(), &st));
  // The mask drops the file type bits. What is left must be read and write for the owner and
  // nothing for others.
  EXPECT_EQ(0600u, st.st_mode & 0777);

  auto again = Open();
  ASSERT_EQ(2u, again->items.size());
  // Places 0 and 6 hold different values, so a save that swapped or merged elements of the same
  // name would show here.
  EXPECT_EQ(again->items.back().kmark[6], 1);
  EXPECT_EQ(again->items.back().kmark[0], 0);
  again->storeDeleted = true;
  // Two stores are open on one file at this point; with the flag set neither writes it again on
  // its way out.
  store->storeDeleted = true;
}

TEST_F(UserDataMgrTest, GuestChoosesTheFirstAccountItem) {
  // Row by row: a current guest gives way to the first account item, wherever the guest's own item
  // stands; with 55 and 66 present that is 55. With no account item the guest's own is chosen. A
  // current account is simply looked up, and an id that matches neither rule gives none.
  struct Case {
    const char* crt_user;
    std::string items;
    const wchar_t* chosen;  // Null: none.
  } cases[] = {
      {"visit7346", Item("visit7346") + Item("55"), L"55"},
      {"visit7346", Item("55") + Item("visit7346") + Item("66"), L"55"},
      {"visit7346", Item("visit7346"), L"visit7346"},
      {"55", Item("visit7346") + Item("55"), L"55"},
      {"visit734", Item("visit7346") + Item("55"), nullptr},  // Nine characters exactly.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crt_user);
    WriteStore(c.crt_user, c.items);
    auto store = Open();
    // The item belongs to the store, so the pointer is good while |store| lives.
    UserItem* item = store->GetLoginUserItem();
    if (c.chosen == nullptr) {
      EXPECT_EQ(nullptr, item);
    } else {
      ASSERT_NE(nullptr, item);
      EXPECT_EQ(c.chosen, item->id);
    }
    store->storeDeleted = true;
  }
}

TEST_F(UserDataMgrTest, SameIdUpdatesInPlaceNewIdGoesFirstWithFreshSettings) {
  WriteStore(
      "11", Item("11", "<closeapptype>0</closeapptype><stockzbname>MA</stockzbname>") + Item("22"));
  auto store = Open();
  EXPECT_EQ(L"MA", store->current.stockzbname);
  // Id 22 is in the list but is not the current user's. Its item takes the new name where it
  // stands, and the settings in |current| stay those of item 11.
  store->UpsertUserItem(0, 1, 1, L"acc22-new", L"tok", L"e", L"22", L"p");
  ASSERT_EQ(2u, store->items.size());
  EXPECT_EQ(L"22", store->items.back().id);  // Not moved.
  EXPECT_EQ(L"acc22-new", store->items.back().name);
  EXPECT_EQ(L"MA", store->current.stockzbname);  // Unchanged.

  // Set to 1 first so that the check for 0 further down proves a reset; the mark was not in the
  // file.
  store->current.kmark[3] = 1;
  store->UpsertUserItem(0, 1, 1, L"acc33", L"tok", L"e", L"33", L"p");
  ASSERT_EQ(3u, store->items.size());
  EXPECT_EQ(L"33", store->items.front().id);
  // The new item starts from the fresh value 1 and does not take over the 0 that item 11 has in
  // the file.
  EXPECT_EQ(1, store->items.front().closeapptype);
  EXPECT_EQ(1, store->items.front().closetypenotip);
  EXPECT_EQ(L"趋势长盈,VOL", store->current.stockzbname);
  EXPECT_EQ(0, store->current.kmark[3]);
  EXPECT_EQ(1, store->current.tcxk_setting_v_hot_index);
  store->storeDeleted = true;
}

TEST_F(UserDataMgrTest, OnlyTheSealedLoginTokenIsKept) {
  {
    // The block ends the store's life before the file is read below, so |text| is what the last
    // write left.
    auto store = Open();
    store->SetLoginUser(Record(77, L"tok-77-secret"), 5, true, L"trader01", L"typed-pw-9");
    EXPECT_EQ(L"77", store->currentUserId);
    EXPECT_EQ(5, store->loginStatus);
    EXPECT_EQ(3, store->productId);
    // Other threads read the same record.
    const SignedInUser::Account copy = SignedInUser::GetInstance()->GetAccount();
    EXPECT_EQ(L"tok-77-secret", copy.centralToken);
    EXPECT_EQ(L"trader01", copy.accountText);
    EXPECT_EQ(77, copy.userId);
    store->UpdateLoginUser(1, 1);
    ASSERT_EQ(1u, store->items.size());
    // The password field holds the login token and not what the user typed; the typed text serves
    // the sign-in alone and must not reach the file.
    EXPECT_EQ(L"tok-77-secret", store->items.front().pwd);
    EXPECT_EQ(1, store->items.front().auto_login);
  }
  const std::string text = Store();
  EXPECT_EQ(std::string::npos, text.find("tok-77-secret"));
  EXPECT_EQ(std::string::npos, text.find("typed-pw-9"));
  // Shows that a sealed token was written, without which the two checks above would pass on an
  // empty password too.
  EXPECT_NE(std::string::npos, text.find("<pwd>g1:"));
  struct stat st {};
  ASSERT_EQ(0, stat((dir_ + "/install.key").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);

  // This installation opens it; another installation's key does not, nor
  // an altered or older text.
  EXPECT_EQ(L"tok-77-secret", Open()->items.front().pwd);
  std::filesystem::create_directories(dir_ + "/other");
  // A token that cannot be opened reads as empty and the item itself stays. This store writes the
  // file again as it goes, so the next step starts from the copy in |text| and not from the disk.
  EXPECT_EQ(L"", Open(dir_ + "/other")->items.front().pwd);
  std::string altered = text;
  // The marker "<pwd>g1:" is 8 characters long, so +12 is the fifth character of the sealed text.
  // One flipped bit there must be enough for the token to be refused.
  altered[altered.find("<pwd>g1:") + 12] ^= 1;
  std::ofstream(work_ + "custom.xml") << altered;
  EXPECT_EQ(L"", Open()->items.front().pwd);
  // Remembered but without the g1: prefix: such a text is dropped and not taken for a token.
  WriteStore("77", Item("77", "<pwd>A1B2C3D4E5F6</pwd><remember>1</remember>"));
  EXPECT_EQ(L"", Open()->items.front().pwd);
  // Not remembered: saved empty; read back as it stands.
  WriteStore("77", Item("77", "<pwd>kept-as-is</pwd><remember>0</remember>"));
  auto store = Open();
  EXPECT_EQ(L"kept-as-is", store->items.front().pwd);
  ASSERT_TRUE(store->SaveUserData());
  const std::string saved = Store();
  // An empty element may be written in either form; both mean that no password was kept.
  EXPECT_TRUE(saved.find("<pwd />") != std::string::npos ||
              saved.find("<pwd></pwd>") != std::string::npos)
      << saved;
  EXPECT_EQ(std::string::npos, saved.find("kept-as-is"));
  store->storeDeleted = true;
}

TEST_F(UserDataMgrTest, NoAutoLoginWithoutAPasswordLogin) {
  auto store = Open();
  // The typed password is empty, as after a sign-in without one. UpdateLoginUser(1, 1) still asks
  // for automatic login, but the item and the flag both stay 0; with a typed password the same
  // call gives 1.
  store->SetLoginUser(Record(88, L"tok-88"), 5, true, L"13800000000", L"");
  store->UpdateLoginUser(1, 1);
  EXPECT_EQ(0, store->items.front().auto_login);
  EXPECT_EQ(0, store->autoLoginFlag);
  store->storeDeleted = true;
}

TEST_F(UserDataMgrTest, NoWriteAfterDeleteOrGuestSignIn) {
  struct Case {
    const char* name;
    bool guest;
    bool deleted;
    bool written;
  } cases[] = {
      {"account", false, false, true},
      {"guest", true, false, false},
      {"deleted", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteStore("11", Item("11"));
    {
      auto store = Open();
      if (c.guest) {
        EXPECT_TRUE(store->SignInGuest());
        EXPECT_TRUE(store->IsGuest());
        EXPECT_EQ(7, store->loginStatus);
        EXPECT_TRUE(store->guestSessionSeen);
      }
      if (c.deleted) {
        store->DeleteUserCacheFile();
        EXPECT_TRUE(store->storeDeleted);
        EXPECT_FALSE(StoreExists());
      }
      // Taken away while the store is still alive, so a file found after the block can only come
      // from the store's last write. For the deleted case there is nothing left to remove, which
      // is no error.
      std::filesystem::remove(work_ + "custom.xml");
    }
    EXPECT_EQ(c.written, StoreExists());
  }
}

TEST_F(UserDataMgrTest, GuestSignInGoesOnWhileAnotherHolderHasTheMutex) {
  // Holds the name that the guest sign-in wants, as a second running program would. The sign-in
  // must succeed all the same and just go without the mutex.
  sysapi::NamedMutex other("vkgp_visit7346");
  ASSERT_TRUE(other.TryLock());
  auto store = Open();
  EXPECT_TRUE(store->SignInGuest());
  EXPECT_EQ(L"visit7346", store->accountText);
  // The mutex object exists after the sign-in but was not obtained; being a guest does not depend
  // on holding it.
  EXPECT_FALSE(store->guestMutex->held());
  EXPECT_EQ(7, SignedInUser::GetInstance()->GetAccount().loginStatus);
}

// A guest after an account used to keep that account's token: every page
// and request of the guest session would have carried it.
TEST_F(UserDataMgrTest, GuestAfterAnAccountKeepsNothingOfIt) {
  auto store = Open();
  data_wapi_signal::LoginUserInfo record;
  record.centralToken = L"account-token";
  record.phone = L"13800001111";
  record.userId = 4711;
  record.productId = 12;
  record.nickname = L"张三";
  store->SetLoginUser(record, 5, true, L"zhangsan", L"secret1");
  // Proves that the account's token had reached the shared record, so the empty values after the
  // guest sign-in mean it was cleared.
  ASSERT_EQ(L"account-token", SignedInUser::GetInstance()->GetCentralToken());
  EXPECT_TRUE(store->SignInGuest());
  EXPECT_EQ(L"", store->centralToken);
  EXPECT_EQ(L"", store->typedPassword);
  // -1 stands for no user; 0 would be an id like any other. The store and the shared record must
  // agree on it.
  EXPECT_EQ(-1, store->userId);
  const SignedInUser::Account account = SignedInUser::GetInstance()->GetAccount();
  EXPECT_EQ(L"", account.centralToken);
  EXPECT_EQ(L"", account.phone);
  EXPECT_EQ(L"", account.nickname);
  EXPECT_EQ(-1, account.userId);
  EXPECT_EQ(-1, account.productId);
  EXPECT_EQ(L"visit7346", account.accountText);
  EXPECT_EQ(7, account.loginStatus);
}

TEST_F(UserDataMgrTest, WatchlistFiles) {
  const std::string version = dir_ + "/zxg.xml";
  std::wstring text;
  // Three results are told apart: "-1" when there is no file, an empty text when the file is there
  // but gives no version, and the version itself, here 12.
  ReadZxgDataVersion(version, text);
  EXPECT_EQ(L"-1", text);
  ASSERT_TRUE(WriteZxgDataFile(version, L"false"));
  // Position 0 means the file begins with this text, so the declaration must be the very first
  // thing in it.
  EXPECT_EQ(0u, ReadAll(version).find("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<zxgdata"));
  ReadZxgDataVersion(version, text);
  EXPECT_EQ(L"", text);
  std::ofstream(version) << "<zxgdata version=\"12\"/>";
  ReadZxgDataVersion(version, text);
  EXPECT_EQ(L"12", text);
  std::ofstream(dir_ + "/sort.xml") << "<zxglistheadsort sort=\"3,1\"/>";
  ReadZxgListHeadSort(dir_ + "/sort.xml", text);
  EXPECT_EQ(L"3,1", text);
  // |version| now holds a zxgdata root and not the one the sort reader looks for, and that counts
  // as no sort at all: "-1". The old "3,1" in |text| must be replaced.
  ReadZxgListHeadSort(version, text);
  EXPECT_EQ(L"-1", text);
}

}  // namespace
