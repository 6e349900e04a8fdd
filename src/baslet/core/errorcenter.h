#pragma once
// The message store: compile, check, communication and find messages in four pages, shown by the output
// pane, which the store tells of every change: WM_ERROR_CENTER, wParam an EnumErrorOperate, lParam the
// stored record (valid during the call) or null.

#include "platform/formatter.h"
#include "platform/messagenumbers.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <initializer_list>
#include <memory>

class QObject;
class IErrorDobrin;

enum EnumErrorDisplayPage : int {
    ERROR_PAGE_GENERAL = 1, // general and communication
    ERROR_PAGE_COMPILE = 2,
    ERROR_PAGE_CONVERT = 3,
    ERROR_PAGE_FIND = 4,
};

enum EnumErrorOperate : int {
    ERROR_OPERATE_ADDED = 0,
    ERROR_OPERATE_CLEAR_PAGE1 = 3, // page n cleared: 2 + n
    ERROR_OPERATE_CLEAR_PAGE2 = 4,
    ERROR_OPERATE_CLEAR_PAGE3 = 5,
    ERROR_OPERATE_CLEAR_PAGE4 = 6,
};

enum EnumErrorType : int {
    ERROR_TYPE_ERROR = 1,
    ERROR_TYPE_WARNING = 2,
    ERROR_TYPE_INFO = 3, // a step that went well
};

enum EnumErrorDisplayMode : int {
    ERROR_DISPLAY_STORED = 1,
    ERROR_DISPLAY_MESSAGEBOX = 2, // shown in a message box instead of stored
};

enum EnumErrorPosKind : int {
    ERROR_POS_LADDER = 0,        // ladder unit: ladder row and column
    ERROR_POS_LADDER_IN_SFC = 1, // ladder element inside an SFC element
    ERROR_POS_SFC = 2,           // SFC element: chart row and column
    ERROR_POS_LINE = 3,          // line of an IL, ST or SFC text
    ERROR_POS_SYSBLOCK = 4,
    ERROR_POS_NONE = 5,
    ERROR_POS_LVT_LINE = 6, // line of the local variable table
};

struct tagErrorMessage {
    QString strCode; // "E1112", "W2001"
    QString strFilePath;
    QString strObject;
    QString strThird;
    QString strMessage;
    int nType = 0;
    int nPage = ERROR_PAGE_GENERAL;
    int nDisplayMode = ERROR_DISPLAY_STORED;
    int nPosKind = ERROR_POS_NONE;
    int nIndex = 0; // within its page, set when stored
    // Positions; -1 where a kind has none.
    int nChartRow = 0; // SFC element or first element coordinate
    int nChartCol = 0;
    int nLadderRow = 0;
    int nLadderCol = 0;
    int nLine = 0;

    bool operator==(const tagErrorMessage&) const = default;
};

class CErrorCenter {
public:
    static CErrorCenter* Instance();
    static void Destroy();

    // Files a ready record: display mode 2 shows it in a message box and frees it; any other is stored
    // under its page and the output window told. 0 for a null record.
    static int AddMessage(std::unique_ptr<tagErrorMessage> record);
    // Formats the description of the record's code with the arguments into its text, then files it as
    // above. A code without a description still files: its text is the code and the arguments
    // ("W2101: 80, 72"), so that no warning is lost to a missing text.
    template <typename First, typename... Rest>
    static int AddMessage(std::unique_ptr<tagErrorMessage> record, const First& first, const Rest&... rest) {
        return AddMessageArgs(std::move(record), {platform::FormatArg(first), platform::FormatArg(rest)...});
    }
    static int AddMessageArgs(std::unique_ptr<tagErrorMessage> record,
                              std::initializer_list<platform::FormatArg> args);

    // Fills the record's text from its code: the error description interface first, then the language
    // table. FALSE when neither knows the code (the text is then left alone).
    static bool GetMessageText(tagErrorMessage* record);
    // Copies the stored message with that index on that page; FALSE when there is none.
    bool GetStoredMessage(int index, int page, tagErrorMessage& record) const;
    int GetMessageCount(int page) const;

    // The message code of a communication result.
    static QString GetCommMsg(int result);

    // Empties one page and tells the output window.
    void ClearMessage(int page);
    // Empties pages 1 to 3.
    static void ClearAllMessage();

    // The window told of every change (by a synchronous event); nothing is sent while it does not exist.
    void SetOutputWnd(QObject* window);
    // The error description interface of the model database, borrowed; null for none.
    void SetErrorDobrin(IErrorDobrin* dobrin) { m_pErrorDobrin = dobrin; }

private:
    CErrorCenter() = default;
    static bool ValidPage(int page) { return page >= ERROR_PAGE_GENERAL && page <= ERROR_PAGE_FIND; }
    void Notify(int operate, tagErrorMessage* record) const;

    std::array<QList<std::shared_ptr<tagErrorMessage>>, 4> m_pages;
    QPointer<QObject> m_pOutputWnd;
    IErrorDobrin* m_pErrorDobrin = nullptr;
};

// Adds a record with that text to the store.
int ShowDefaultMessage(const QString& text, int page, int type);
