/*
 * Keeps messages in four page lists and tells one output window about each addition and clearing.
 * A record enters through AddMessage, directly or after AddMessageArgs has built its text, and is
 * either shown in a message box or moved into its page. The window gets a synchronous event and
 * can read the store back through GetStoredMessage and GetMessageCount. The single instance is
 * created on first use.
 */
#include "baslet/core/errorcenter.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/sharedtypes.h"
#include "platform/applog.h"
#include "platform/messagebox.h"
#include "platform/postedmessage.h"

#include <QCoreApplication>
#include <QObject>

namespace {
// Gives access to the holder itself, so that code can look whether a store exists without creating
// one, as GetMessageText does.
std::unique_ptr<CErrorCenter>& TheInstance() {
    static std::unique_ptr<CErrorCenter> instance;
    return instance;
}
} // namespace

CErrorCenter* CErrorCenter::Instance() {
    auto& instance = TheInstance();
    if (!instance)
        instance.reset(new CErrorCenter);
    return instance.get();
}

// Drops the messages along with the window and description interface. A later Instance() starts
// empty, so both have to be set again.
void CErrorCenter::Destroy() {
    TheInstance().reset();
}

int CErrorCenter::AddMessage(std::unique_ptr<tagErrorMessage> record) {
    if (!record)
        return 0;
    // This path never touches the store: no index is given, no window is told, and the record is
    // freed on return. A type other than info or warning gets the error icon.
    if (record->nDisplayMode == ERROR_DISPLAY_MESSAGEBOX) {
        const unsigned icon = record->nType == ERROR_TYPE_INFO      ? platform::MB_ICONINFORMATION
                              : record->nType == ERROR_TYPE_WARNING ? platform::MB_ICONWARNING
                                                                    : platform::MB_ICONERROR;
        platform::ShowMessageBox(record->strMessage, platform::MB_OK | icon);
        return 1;
    }
    CErrorCenter* self = Instance();
    // A page outside 1-4 files under the general page rather than being lost.
    const int page = ValidPage(record->nPage) ? record->nPage : ERROR_PAGE_GENERAL;
    record->nPage = page;
    auto& list = self->m_pages[std::size_t(page - 1)];
    // The size before appending is the new record's position. It stays right because pages are
    // only ever emptied whole, so GetStoredMessage finds the record by its nIndex and nPage.
    record->nIndex = int(list.size());
    list.append(std::shared_ptr<tagErrorMessage>(std::move(record)));
    // The output window may clear the store while it is told; the shared handle keeps the record alive.
    const std::shared_ptr<tagErrorMessage> stored = list.last();
    self->Notify(ERROR_OPERATE_ADDED, stored.get());
    return 1;
}

namespace {

QString ArgumentText(const platform::FormatArg& arg) {
    switch (arg.GetKind()) {
    case platform::FormatArg::Kind::Integer:
        return QString::number(arg.Integer());
    case platform::FormatArg::Kind::Floating:
        return QString::number(arg.Floating());
    default:
        return arg.Text();
    }
}

} // namespace

int CErrorCenter::AddMessageArgs(std::unique_ptr<tagErrorMessage> record,
                                 std::initializer_list<platform::FormatArg> args) {
    if (!record)
        return 0;
    // On success strMessage holds the description as a pattern, which the next step replaces with
    // the formatted text.
    if (GetMessageText(record.get())) {
        record->strMessage = platform::FormatTextArgs(record->strMessage, args);
        return AddMessage(std::move(record));
    }
    AppLogOut(QStringLiteral("No text for message code %1").arg(record->strCode));
    QStringList texts;
    for (const platform::FormatArg& arg : args)
        texts.append(ArgumentText(arg));
    record->strMessage = record->strCode + u": "_qs + texts.join(u", "_qs);
    return AddMessage(std::move(record));
}

bool CErrorCenter::GetMessageText(tagErrorMessage* record) {
    if (!record || record->strCode.isEmpty())
        return false;
    QString text;
    IErrorDobrin* dobrin = TheInstance() ? TheInstance()->m_pErrorDobrin : nullptr;
    // An empty description counts as unknown and falls through to the language table.
    if (dobrin && dobrin->GetErrorDescription(record->strCode, text) && !text.isEmpty()) {
        record->strMessage = text;
        return true;
    }
    text = g_language.GetString(record->strCode, 0);
    if (text.isEmpty())
        return false;
    record->strMessage = text;
    return true;
}

bool CErrorCenter::GetStoredMessage(int index, int page, tagErrorMessage& record) const {
    if (!ValidPage(page))
        return false;
    const auto& list = m_pages[std::size_t(page - 1)];
    if (index < 0 || index >= list.size())
        return false;
    // Hands out a copy, so the caller's record outlives a later clearing of the page.
    record = *list[index];
    return true;
}

int CErrorCenter::GetMessageCount(int page) const {
    return ValidPage(page) ? int(m_pages[std::size_t(page - 1)].size()) : 0;
}

// Results without a case of their own, such as 2, 5 and 7, share W2002. From 8 to 10 the code runs
// one behind the result: 8 gives W2007.
QString CErrorCenter::GetCommMsg(int result) {
    switch (result) {
    case 1:
        return u"W2001"_qs;
    case 3:
        return u"W2003"_qs;
    case 4:
        return u"W2004"_qs;
    case 6:
        return u"W2006"_qs;
    case 8:
        return u"W2007"_qs;
    case 9:
        return u"W2008"_qs;
    case 10:
        return u"W2009"_qs;
    case COMM_RESULT_CANCELLED:
        return u"3996303"_qs;
    default:
        return u"W2002"_qs;
    }
}

void CErrorCenter::ClearMessage(int page) {
    if (!ValidPage(page))
        return;
    m_pages[std::size_t(page - 1)].clear();
    // The page is emptied before the window is told, so a count asked for during the event is
    // already 0. Page 3 sends 3 + 3 - 1 = 5, ERROR_OPERATE_CLEAR_PAGE3.
    Notify(ERROR_OPERATE_CLEAR_PAGE1 + page - 1, nullptr);
}

// The find page keeps its messages. The window gets one event per cleared page.
void CErrorCenter::ClearAllMessage() {
    CErrorCenter* self = Instance();
    for (int page = ERROR_PAGE_GENERAL; page <= ERROR_PAGE_CONVERT; ++page)
        self->ClearMessage(page);
}

// Held in a QPointer, which turns null when the window is destroyed, so no one has to unregister
// it.
void CErrorCenter::SetOutputWnd(QObject* window) {
    m_pOutputWnd = window;
}

void CErrorCenter::Notify(int operate, tagErrorMessage* record) const {
    if (!m_pOutputWnd)
        return;
    platform::CPostedMessage message(WM_ERROR_CENTER, quintptr(operate), reinterpret_cast<qintptr>(record));
    // sendEvent() returns only after the window has handled the event, which lets the message live
    // on the stack. It must run in the window's thread, and so must the calls that add or clear
    // messages.
    QCoreApplication::sendEvent(m_pOutputWnd.data(), &message);
}

// Leaves the display mode at its default, so the text is stored and not shown in a message box.
int ShowDefaultMessage(const QString& text, int page, int type) {
    auto record = std::make_unique<tagErrorMessage>();
    record->strMessage = text;
    record->nPage = page;
    record->nType = type;
    return CErrorCenter::AddMessage(std::move(record));
}
