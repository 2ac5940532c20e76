/*
 * Keeps the remembered users and the signed-in account in memory and stores the users in
 * custom.xml under the work directory. The constructor reads that file. A sign-in goes through
 * SetLoginUser, which fills the account fields and publishes them to SignedInUser, and then
 * UpdateLoginUser, which records them in the user's item and saves. SignInGuest fills the same
 * account fields for the guest. One field table drives both reading and writing, and key_ seals
 * the token on its way to disk. The free functions at the end handle small XML files apart from
 * the store.
 */
#include "app/login/user_data_mgr.h"

#include <unistd.h>

#include <cstdlib>

#include "base/log.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/named_mutex.h"
#include "platform/sysapi/paths.h"
#include "platform/xmlkit/xml_file.h"
#include "qnet/signed_in_user.h"

namespace {

// Not owned: SetInstance sets it, and a store's destructor clears it only while it still points to
// that store.
UserDataMgr* g_store = nullptr;

// The element names of a useritem in file order.
const char* const kMarkNames[8] = {
    "stock_kmark_lhxw", "stock_kmark_lhxj", "stock_kmark_smbd", "stock_kmark_nsmbd",
    "stock_kmark_gmbd", "stock_kmark_ggdb", "stock_kmark_lhxw", "stock_kmark_dybg",
};

std::string Utf8(const std::wstring& text) {
  return sysapi::WideToUtf8(text);
}
std::wstring Wide(const char* text) {
  return sysapi::Utf8ToWide(text);
}
// Only the exact text "1" is on; "0", "2" and an empty text all read as 0.
int Switch(const char* text) {
  return std::string(text) == "1" ? 1 : 0;
}

// One element of a useritem: its name and how its text reads and writes.
struct Field {
  const char* name;
  std::wstring UserItem::*text = nullptr;
  int UserItem::*number = nullptr;  // A switch unless |decimal|.
  int mark = -1;                    // An index of UserItem::kmark.
  bool decimal = false;
};

// Each row sets exactly one of text, number and mark, which decides how LoadUserData and
// SaveUserData treat the element. The row order is the element order in the file, and loading only
// searches forward, so moving a row can make elements of existing files go unfound.
const Field kFields[] = {
    {"id", &UserItem::id},
    {"name", &UserItem::name},
    {"encryptedname", &UserItem::encryptedname},
    {"pwd", &UserItem::pwd},
    {"ephone", &UserItem::ephone},
    {"remember", nullptr, &UserItem::remember},
    {"auto_login", nullptr, &UserItem::auto_login},
    {"type", nullptr, &UserItem::type},
    {"closeapptype", nullptr, &UserItem::closeapptype},
    {"closetypenotip", nullptr, &UserItem::closetypenotip},
    {"isforgetpwdpanel", nullptr, &UserItem::isforgetpwdpanel},
    {"skin", nullptr, &UserItem::skin, -1, true},
    {"stockzbname", &UserItem::stockzbname},
    {"stockfszbname", &UserItem::stockfszbname},
    {"blockzbname", &UserItem::blockzbname},
    {"blockfszbname", &UserItem::blockfszbname},
    {"indexzbname", &UserItem::indexzbname},
    {"indexfszbname", &UserItem::indexfszbname},
    {kMarkNames[0], nullptr, nullptr, 0},
    {kMarkNames[1], nullptr, nullptr, 1},
    {kMarkNames[2], nullptr, nullptr, 2},
    {kMarkNames[3], nullptr, nullptr, 3},
    {kMarkNames[4], nullptr, nullptr, 4},
    {kMarkNames[5], nullptr, nullptr, 5},
    {kMarkNames[6], nullptr, nullptr, 6},
    {kMarkNames[7], nullptr, nullptr, 7},
    {"kline_setting_qjtj", nullptr, &UserItem::kline_setting_qjtj},
    {"kline_setting_kxdq", nullptr, &UserItem::kline_setting_kxdq},
    {"kline_setting_gpdb", nullptr, &UserItem::kline_setting_gpdb, -1, true},
    {"tcxk_setting_h_trade_time", nullptr, &UserItem::tcxk_setting_h_trade_time},
    {"tcxk_setting_v_hot_index", nullptr, &UserItem::tcxk_setting_v_hot_index},
    {"tcxk_setting_size_ratio", nullptr, &UserItem::tcxk_setting_size_ratio},
    {"smlj_is_first_open", nullptr, &UserItem::smlj_is_first_open},
};
// Catches a row added or dropped by accident; the count changes together with the table.
static_assert(sizeof(kFields) / sizeof(kFields[0]) == 33);

// The next sibling named |name| after |last| (from the first child of
// |parent| when |last| is empty).
pugi::xml_node NextNamed(pugi::xml_node parent, pugi::xml_node last, const char* name) {
  // The type test skips comments and text between the elements. An empty result means that no such
  // element follows.
  for (pugi::xml_node n = last ? last.next_sibling() : parent.first_child(); n;
       n = n.next_sibling()) {
    if (n.type() == pugi::node_element && std::string(n.name()) == name)
      return n;
  }
  return pugi::xml_node();
}

bool SameId(const std::wstring& a, const std::wstring& b) {
  return a == b;
}

}  // namespace

// A directory "/x/work" becomes "/x/work/", while an empty one stays empty. The directory is made
// before the load so that a later save has a place to write.
UserDataMgr::UserDataMgr(const std::wstring& work_dir) : workDir(work_dir) {
  if (!workDir.empty() && workDir.back() != L'/' && workDir.back() != L'\\')
    workDir += L'/';
  sysapi::CreateDirectories(sysapi::NativePath(workDir));
  LoadUserData();
}

UserDataMgr::~UserDataMgr() {
  Shutdown();
  if (g_store == this)
    g_store = nullptr;
}

UserDataMgr* UserDataMgr::GetInstance() {
  return g_store;
}

void UserDataMgr::SetInstance(UserDataMgr* store) {
  g_store = store;
}

std::string UserDataMgr::StorePath() const {
  return sysapi::JoinPath(sysapi::NativePath(workDir), "custom.xml");
}

// A missing file or root element leaves the store without users, which is the normal state of a
// first run.
void UserDataMgr::LoadUserData() {
  pugi::xml_document doc;
  if (!xmlkit::LoadFile(StorePath(), &doc))
    return;
  pugi::xml_node root = doc.child("userdata");
  if (!root)
    return;
  currentUserId = Wide(root.attribute("crt_user").value());
  for (pugi::xml_node node = root.child("useritem"); node; node = node.next_sibling("useritem")) {
    UserItem item;
    pugi::xml_node last;
    for (const Field& f : kFields) {
      // The search starts after the last element found because "stock_kmark_lhxw" occurs twice.
      // Mark 0 takes the first one; for mark 6 the search starts behind "stock_kmark_ggdb" and
      // reaches the second. An absent element keeps the item's default and does not move the
      // starting point.
      pugi::xml_node found = NextNamed(node, last, f.name);
      if (!found)
        continue;
      last = found;
      const char* text = found.text().get();
      if (f.text != nullptr)
        item.*f.text = Wide(text);
      else if (f.mark >= 0)
        item.kmark[f.mark] = Switch(text);
      else if (f.decimal)
        item.*f.number = std::atoi(text);
      else
        item.*f.number = Switch(text);
    }
    // In memory pwd holds the opened token; SaveUserData seals it again.
    if (item.remember != 0 && !item.pwd.empty()) {
      std::string token;
      // A text that does not open (altered, another installation's, or
      // the older built-in-key form that held a typed password) is
      // dropped: the user signs in again.
      item.pwd = key_.Open(Utf8(item.pwd), &token) ? Wide(token.c_str()) : std::wstring();
    }
    // The current user's stored settings become the live ones at load time, before any sign-in.
    if (SameId(item.id, currentUserId))
      CopySettingsFrom(item, true);
    items.push_back(item);
  }
}

bool UserDataMgr::SaveUserData() {
  // Once the file has been deleted on purpose, no later save may bring it back.
  if (storeDeleted)
    return false;
  pugi::xml_document doc;
  xmlkit::NewDocument(&doc);
  pugi::xml_node root = doc.append_child("userdata");
  root.append_attribute("count") = static_cast<int>(items.size());
  root.append_attribute("crt_user") = Utf8(currentUserId).c_str();
  for (const UserItem& item : items) {
    pugi::xml_node node = root.append_child("useritem");
    for (const Field& f : kFields) {
      std::string text;
      // This test has to come before the general text case, which would write the token unsealed.
      // Without "remember", or when sealing fails, the element is written empty.
      if (f.text == &UserItem::pwd)
        text = item.remember != 0 ? key_.Seal(Utf8(item.pwd)) : std::string();
      else if (f.text != nullptr)
        text = Utf8(item.*f.text);
      else if (f.mark >= 0)
        text = std::to_string(item.kmark[f.mark]);
      else
        text = std::to_string(item.*f.number);
      // Every row is written, even when its text is empty, so a saved item has all 33 elements in
      // table order.
      node.append_child(f.name).text() = text.c_str();
    }
  }
  // Mode 0600 keeps the file to its owner, since it holds account data.
  if (!xmlkit::SaveFile(doc, StorePath(), 0600)) {
    fw::log::LogError("UserDataMgr::SaveUserData | custom.xml cannot be written");
    return false;
  }
  return true;
}

// The indicator names, marks and tcxk settings are copied in both cases. The kline settings and
// smlj_is_first_open are taken only at load, the skin only at sign-in, so a sign-in leaves the
// live kline settings as they are.
void UserDataMgr::CopySettingsFrom(const UserItem& item, bool on_load) {
  current.stockzbname = item.stockzbname;
  current.stockfszbname = item.stockfszbname;
  current.blockzbname = item.blockzbname;
  current.blockfszbname = item.blockfszbname;
  current.indexzbname = item.indexzbname;
  current.indexfszbname = item.indexfszbname;
  for (int i = 0; i < 8; ++i)
    current.kmark[i] = static_cast<unsigned char>(item.kmark[i]);
  current.tcxk_setting_h_trade_time = static_cast<unsigned char>(item.tcxk_setting_h_trade_time);
  current.tcxk_setting_v_hot_index = static_cast<unsigned char>(item.tcxk_setting_v_hot_index);
  current.tcxk_setting_size_ratio = static_cast<unsigned char>(item.tcxk_setting_size_ratio);
  if (on_load) {
    current.kline_setting_qjtj = item.kline_setting_qjtj;
    current.kline_setting_kxdq = item.kline_setting_kxdq;
    current.kline_setting_gpdb = item.kline_setting_gpdb;
    current.smlj_is_first_open = static_cast<unsigned char>(item.smlj_is_first_open);
  } else {
    current.skin = item.skin;
  }
}

// Without |takeIdFromRecord| the caller must have set currentUserId already, because the settings
// lookup below uses it.
void UserDataMgr::SetLoginUser(const data_wapi_signal::LoginUserInfo& record,
                               int status,
                               bool takeIdFromRecord,
                               const std::wstring& accountText_,
                               const std::wstring& password) {
  // Set before the lookup, so that the settings come from the new user's item: userId 42 looks for
  // the item "42".
  if (takeIdFromRecord)
    currentUserId = std::to_wstring(record.userId);
  centralToken = record.centralToken;
  phone = record.phone;
  ephone = record.ephone;
  userId = record.userId;
  isInside = record.isInside;
  nickname = record.nickname;
  reserved = record.reserved;
  isFreeGet = record.isFreeGet;
  accountText = accountText_;
  loginStatus = status;
  // A record without a product keeps the earlier productId, and an empty password likewise keeps
  // the typed one.
  if (record.productId > 0)
    productId = record.productId;
  if (!password.empty())
    typedPassword = password;
  // A user without an item keeps the live settings for now; UpsertUserItem resets most of them
  // when it adds the item.
  if (const UserItem* item = FindUserItem(currentUserId))
    CopySettingsFrom(*item, false);
  Publish();
}

// Call it after SetLoginUser, whose account fields it stores. Auto login is recorded only if a
// password was typed, so |autoLogin| 1 with an empty typedPassword is stored as 0.
void UserDataMgr::UpdateLoginUser(int remember, int autoLogin) {
  const int autoValue = typedPassword.empty() ? 0 : autoLogin;
  // The item keeps the login token, never the typed password.
  UpsertUserItem(level2Flag, remember, autoValue, accountText, centralToken, ephone, currentUserId,
                 phone);
  autoLoginFlag = autoValue;
  SaveUserData();
}

void UserDataMgr::UpsertUserItem(int levelFlag,
                                 int remember,
                                 int autoLogin,
                                 const std::wstring& name,
                                 const std::wstring& password,
                                 const std::wstring& ephone_,
                                 const std::wstring& id,
                                 const std::wstring& phone_) {
  autoLoginFlag = autoLogin;
  // A known user is updated in place and keeps the position and settings of the item.
  if (UserItem* item = FindUserItem(id)) {
    item->name = name;
    item->encryptedname = phone_;
    item->remember = remember;
    item->auto_login = autoLogin;
    item->pwd = password;
    item->type = levelFlag;
    item->ephone = ephone_;
    return;
  }
  UserItem fresh;
  fresh.name = name;
  fresh.encryptedname = phone_;
  fresh.remember = remember;
  fresh.auto_login = autoLogin;
  fresh.pwd = password;
  fresh.type = levelFlag;
  fresh.ephone = ephone_;
  fresh.id = id;
  fresh.closeapptype = 1;
  fresh.closetypenotip = 1;
  // New users go to the front, and saving and loading keep that order, so the latest added user is
  // found first.
  items.push_front(fresh);
  const UserItem defaults;
  // The live settings return to their defaults so that a new user does not inherit those of the
  // user before. The skin and the kline settings are not touched here.
  current.stockzbname = defaults.stockzbname;
  current.stockfszbname = defaults.stockfszbname;
  current.blockzbname = defaults.blockzbname;
  current.blockfszbname = defaults.blockfszbname;
  current.indexzbname = defaults.indexzbname;
  current.indexfszbname = defaults.indexfszbname;
  for (unsigned char& mark : current.kmark)
    mark = 0;
  current.tcxk_setting_h_trade_time = 0;
  current.tcxk_setting_v_hot_index = 1;
  current.tcxk_setting_size_ratio = 0;
}

UserItem* UserDataMgr::FindUserItem(const std::wstring& id) {
  // An empty id means that no user is set and matches no item.
  if (id.empty())
    return nullptr;
  for (UserItem& item : items) {
    if (SameId(item.id, id))
      return &item;
  }
  return nullptr;
}

UserItem* UserDataMgr::GetLoginUserItem() {
  std::wstring id = currentUserId;
  // For a guest this gives the first real user instead: with the guest, "42" and "7" in the list
  // it is "42". With fewer than two items the guest's own id is looked up, which may give null.
  if (IsGuest() && items.size() >= 2) {
    for (const UserItem& item : items) {
      if (item.id != kGuestName) {
        id = item.id;
        break;
      }
    }
  }
  return FindUserItem(id);
}

int UserDataMgr::GetCloseAppType() {
  const UserItem* item = FindUserItem(currentUserId);
  // Without an item the answer is 1, the value that a new item also starts with.
  return item != nullptr ? item->closeapptype : 1;
}

// Changes memory only; the value reaches the file with the next save.
void UserDataMgr::SetCloseAppType(int type) {
  if (UserItem* item = FindUserItem(currentUserId))
    item->closeapptype = type;
}

void UserDataMgr::SetForgetPwdPanel(int value) {
  if (UserItem* item = FindUserItem(currentUserId))
    item->isforgetpwdpanel = value;
  SaveUserData();
}

bool UserDataMgr::SignInGuest() {
  // The mutex of an earlier guest sign-in goes first, so that it does not stand in the way of
  // locking the same name below.
  guestMutex.reset();
  // Nothing of an account signed in before stays with the guest: no page
  // or request gets that account's token.
  centralToken.clear();
  phone.clear();
  ephone.clear();
  nickname.clear();
  reserved.clear();
  typedPassword.clear();
  userId = -1;
  // Has to be reset here, because SetLoginUser keeps the old productId when a record brings none.
  productId = -1;
  isInside = false;
  isFreeGet = false;
  accountText = kGuestName;
  currentUserId = kGuestName;
  loginStatus = 7;
  guestSessionSeen = true;
  guestMutex = std::make_unique<sysapi::NamedMutex>("vkgp_" + Utf8(accountText));
  // A guest session elsewhere is only logged; the sign-in goes on and the result is still true.
  if (!guestMutex->TryLock())
    fw::log::LogInfo(L"游客账号已经登录！！！");
  Publish();
  return true;
}

void UserDataMgr::DeleteUserCacheFile() {
  const std::string path = StorePath();
  // storeDeleted is set only by a successful unlink. If there was no file, the flag stays as it
  // was and saving remains possible.
  if (access(path.c_str(), F_OK) == 0)
    storeDeleted = unlink(path.c_str()) == 0;
}

// May run twice, once by an explicit call and once from the destructor; shut_down_ keeps the
// second from writing again. A guest session saves nothing here.
void UserDataMgr::Shutdown() {
  if (!IsGuest() && !storeDeleted && !shut_down_)
    SaveUserData();
  shut_down_ = true;
  guestMutex.reset();
}

// SignedInUser gets a copy of the account fields, so a change to them shows there only after
// another call.
void UserDataMgr::Publish() {
  SignedInUser::Account account;
  account.centralToken = centralToken;
  account.phone = phone;
  account.ephone = ephone;
  account.nickname = nickname;
  account.accountText = accountText;
  account.currentUserId = currentUserId;
  account.userId = userId;
  account.productId = productId;
  account.loginStatus = loginStatus;
  account.isInside = isInside;
  account.isFreeGet = isFreeGet;
  SignedInUser::GetInstance()->SetAccount(account);
}

// The root carries only "firsttime", so ReadZxgDataVersion gives an empty version for such a file,
// not "-1".
bool WriteZxgDataFile(const std::string& path, const std::wstring& firstTime) {
  pugi::xml_document doc;
  xmlkit::NewDocument(&doc, "gb2312");
  doc.append_child("zxgdata").append_attribute("firsttime") = Utf8(firstTime).c_str();
  return xmlkit::SaveFile(doc, path, 0600);
}

namespace {
void ReadRootAttribute(const std::string& path,
                       const char* root_name,
                       const char* attribute,
                       std::wstring& value) {
  pugi::xml_document doc;
  pugi::xml_node root;
  // "-1" stands for an unreadable file or a missing root element. A root that merely lacks the
  // attribute gives an empty text, so callers can tell the two apart.
  if (!xmlkit::LoadFile(path, &doc) || !(root = doc.child(root_name))) {
    value = L"-1";
    return;
  }
  value = Wide(root.attribute(attribute).value());
}
}  // namespace

void ReadZxgDataVersion(const std::string& path, std::wstring& version) {
  ReadRootAttribute(path, "zxgdata", "version", version);
}

void ReadZxgListHeadSort(const std::string& path, std::wstring& sort) {
  ReadRootAttribute(path, "zxglistheadsort", "sort", sort);
}
