#include "constants/zxg_table_schemas.h"

// Every column line ends with a tab and a line feed after its comment; the
// comma comes before the comment so that "--" does not swallow it.
const wchar_t ZxgGroupTableSchema[] =
    L"Create  TABLE %s("
    L"id\tvarchar(255),--板块ID\t\n"
    L"name varchar(255),--板块名称\t\n"
    L"deletetime varchar(128),--删除时间\t\n"
    L"updatetime varchar(128),--修改时间\t\n"
    L"createtime varchar(128),--增加时间\t\n"
    L"status varchar(10),--0无改动，1删除此分组，2增加分组，3分组序列变化\t\n"
    L"position varchar(128),--位置\t\n"
    L"updatestatus varchar(10),--更新状态0:正常,1:需更新\t\n"
    L"servergroupid varchar(255)--服务端返回的组ID\t\n"
    L");";

const wchar_t ZxgStockTableSchema[] =
    L"Create  TABLE %s("
    L"stock varchar(255),--股票\t\n"
    L"newprice real default 0,--加入时价格\t\n"
    L"createddate varchar(128),--加入时间（服务器时间）\t\n"
    L"addtime varchar(128),--入选时间\t\n"
    L"deletetime varchar(128),--删除时间\t\n"
    L"updatetime varchar(128),--修改时间\t\n"
    L"status varchar(10),--状态0正常,1删除,2新增,3股票序列变化\t\n"
    L"position varchar(128),--位置\t\n"
    L"updatestatus varchar(10),--更新状态0:正常,1:需更新\t\n"
    L"groupid varchar(255),--组ID\t\n"
    L"sortnum INTEGER--总排序\t\n"
    L");";

static_assert(sizeof(ZxgGroupTableSchema) / sizeof(wchar_t) == 323 + 1);
static_assert(sizeof(ZxgStockTableSchema) / sizeof(wchar_t) == 375 + 1);
