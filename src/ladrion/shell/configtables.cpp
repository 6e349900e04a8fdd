/*
 * Loads the controller model tables from CSV-style files into plain lists and into the data hub,
 * and answers lookups by fault code, model code or library file name. Each load empties its target
 * first, so a refill replaces the old rows and an early return leaves the table empty. System
 * variables pass through a row reader that builds one structure at a time and hands it over when
 * the next keyed row arrives. The model list is the exception: it is filled on demand and then
 * kept. Texts are translated while loading, so the tables hold display text in the language of
 * that moment.
 */
#include "ladrion/shell/configtables.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/filehelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/varstructdata.h"
#include "platform/fileutil.h"

#include <QFileInfo>

#include <memory>

namespace {

const QString kFaultCodeFile = QStringLiteral("FaultCode.data");
const QString kSystemVarFile = QStringLiteral("SystemVar.data");
const QString kGvtFolder = QStringLiteral("gvt");
const QString kUnknownSeries = QStringLiteral("Unknown");
// The controller's EtherCAT master and slave structures, which models with motion support 4 do not have.
const QStringList kEtherCatStructs{QStringLiteral("_sECATMaster"), QStringLiteral("_sECATSlave")};
constexpr quint16 kMotionSupportWithoutEtherCat = 4;
// A STRUCT row whose id lacks this bit is refused: 32769 (0x8001) is taken, 1 is not.
constexpr quint32 kSystemStructIdBit = 0x8000;
// Or-ed onto a model code to get its second registration: 100 becomes 32868 (0x8064).
constexpr quint32 kSecondRegistrationBit = 0x8000;

// Lets short rows be read without a size check: a column past the end reads as empty. The index
// must not be negative.
QString Field(const QStringList& fields, int index) {
    return index < fields.size() ? fields[index] : QString();
}

QString Translated(const QString& key) {
    return g_language.GetString(key, 0);
}

bool IsEtherCatStruct(const QString& name) {
    return kEtherCatStructs.contains(name.trimmed(), Qt::CaseInsensitive);
}

// The value is written even when the result is false, already cut to 16 bits (65536 leaves 0), so
// callers must test the result before using it.
bool ParseDecimal16(const QString& text, quint16& value) {
    bool ok = false;
    const uint number = text.trimmed().toUInt(&ok, 10);
    value = quint16(number);
    return ok && number <= 0xFFFF;
}

// Reads the rows of SystemVar.data into the system tables, with one structure pending at a time.
class SystemVarReader {
public:
    SystemVarReader(CVarStructData& structs, CCustomVarData& vars, bool skipEtherCat)
        : m_structs(structs), m_vars(vars), m_bSkipEtherCat(skipEtherCat) {}

    // An empty first column marks a member row of the structure opened before it. A row with any
    // other first column ends that structure, even when its kind is unknown, so members after an
    // unknown row are ignored until the next STRUCT row.
    void Read(const QStringList& fields) {
        const QString kind = Field(fields, 0);
        if (kind.isEmpty()) {
            AddMember(fields);
            return;
        }
        ClosePending();
        if (kind == u"STRUCT")
            BeginStruct(fields);
        else if (kind == u"VAR")
            AddVar(fields);
    }

    // A structure without members is not a structure.
    void ClosePending() {
        if (m_pending && m_pending->GetMemberCount() > 0)
            m_structs.AddStructDef(std::move(m_pending));
        // Also drops a structure without members, so that later member rows cannot attach to it.
        m_pending.reset();
    }

private:
    void BeginStruct(const QStringList& fields) {
        // Columns: 1 name, 2 hidden flag, 3 decimal id. A refused row leaves nothing pending,
        // which makes AddMember skip the member rows that follow it.
        if (fields.size() < 4 || fields[1].isEmpty() || fields[3].isEmpty())
            return;
        bool ok = false;
        const uint id = fields[3].trimmed().toUInt(&ok, 10);
        if (!ok || !(id & kSystemStructIdBit) || (m_bSkipEtherCat && IsEtherCatStruct(fields[1])))
            return;
        m_pending = std::make_unique<CVarItem>();
        m_pending->m_strName = fields[1];
        m_pending->m_strTypeName = fields[1];
        m_pending->m_nDataType = VAR_TYPE_STRUCT;
        m_pending->m_nStructId = quint16(id);
        m_pending->m_dwKind |= kVarKindSystem;
        m_pending->m_bHidden = fields[2] == u"1" ? 1 : 0;
    }

    void AddMember(const QStringList& fields) {
        // Member rows need all six columns: 2 is the hidden flag, 4 the access and 5 the key of
        // the translated text.
        if (!m_pending || fields.size() < 6)
            return;
        const QStringList row{QString(), fields[1], fields[3], Translated(fields[5])};
        // The structure table holds only structures already closed at this point, not the pending
        // one.
        std::unique_ptr<CVarItem> member =
            m_pending->CreateMemberByStr(row, VAR_ROW_STRUCT_MEMBER, &m_structs);
        if (!member)
            return;
        member->m_bReadOnly = fields[4] == u"RO" ? 1 : 0;
        member->m_bHidden = fields[2] == u"1" ? 1 : 0;
        m_pending->InsertMember(-1, std::move(member));
    }

    void AddVar(const QStringList& fields) {
        if (fields.size() < 6)
            return;
        // Columns 1 to 4 (source, name, type, address) must be filled; the remark key in column 5
        // may be empty.
        for (int i = 1; i <= 4; ++i) {
            if (fields[i].isEmpty())
                return;
        }
        // The structure sizes are known once every structure row has been read.
        if (!m_bSized) {
            m_structs.UpdateAllStructSize();
            // The sizes are not computed again for this reader, so the file has to list its STRUCT
            // rows ahead of the first VAR row.
            m_bSized = true;
        }
        auto var = std::make_unique<CVarItem>();
        if (!SetType(*var, fields[3]))
            return;
        // Addresses are hexadecimal with or without a prefix. Upper-casing first lets one test
        // catch both spellings: "0x1f0" becomes "0X1F0", then "1F0", which is 496.
        QString addressText = fields[4].trimmed().toUpper();
        if (addressText.startsWith(u"0X"))
            addressText.remove(0, 2);
        bool ok = false;
        const quint32 address = addressText.toUInt(&ok, 16);
        if (!ok)
            return;
        var->m_strSource = fields[1];
        var->m_strName = fields[2];
        var->SetRemark(Translated(fields[5]));
        // A variable whose type yields no size is dropped before it gets members or an address.
        if (var->CheckVarSize(&m_structs) == 0)
            return;
        // Rebuilding the members lays them out too (sizes and offsets); the address then reaches them all.
        var->UpdateInitValue(&m_structs);
        var->UpdateAddrNew(address);
        var->m_dwKind |= kVarKindSystem;
        m_vars.InsertVar(std::move(var));
    }

    // "T" or "T[n]" with n from 1 to 10240; false for an unknown type or a skipped EtherCAT type.
    bool SetType(CVarItem& var, const QString& text) const {
        // "INT[4]" splits at the last bracket into the element "INT" and the count text "4]",
        // which loses its closing bracket and parses as 4. A count of 0 or an empty count refuses
        // the whole variable. The EtherCAT test runs on the element name, so arrays of those
        // structures are skipped too.
        const qsizetype bracket = text.lastIndexOf(u'[');
        if (bracket < 0)
            return !IsSkipped(text) && var.SetDataTypeByStr(text);
        QString countText = text.mid(bracket + 1);
        while (countText.endsWith(u']'))
            countText.chop(1);
        bool ok = false;
        const int count = countText.toInt(&ok, 10);
        if (!ok || count < 1 || count > kMaxArrayCount)
            return false;
        const QString element = text.left(bracket);
        return !IsSkipped(element) && var.SetDataTypeByStr(QStringLiteral("ARRAY"), element, count);
    }

    bool IsSkipped(const QString& type) const { return m_bSkipEtherCat && IsEtherCatStruct(type); }

    CVarStructData& m_structs;
    CCustomVarData& m_vars;
    const bool m_bSkipEtherCat;
    // The structure whose member rows are being read; null before the first STRUCT row, after a
    // refused one and after any other keyed row.
    std::unique_ptr<CVarItem> m_pending;
    bool m_bSized = false;
};

} // namespace

CConfigTables::CConfigTables(const QString& configFolder) : m_strConfigFolder(configFolder) {}

QString CConfigTables::ConfigPath(const QString& relative) const {
    const QString folder = m_strConfigFolder.isEmpty() ? g_fGetConfigPath() : m_strConfigFolder;
    return relative.isEmpty() ? folder : folder + u'/' + relative;
}

void CConfigTables::LoadFaultCodes() {
    m_faultTypes.clear();
    m_faultCodes.clear();
    QList<tagCsvData> rows;
    CCsvDataManager::LoadData(rows, ConfigPath(kFaultCodeFile));
    for (const tagCsvData& row : rows) {
        const QStringList& f = row.arrData;
        if (f.size() < 4 || f[0].isEmpty())
            continue;
        // TYPE rows carry a name key and a decimal range; a bound that is not a number or exceeds
        // 65535 skips the row.
        if (f[0] == u"TYPE") {
            tagFaultType type;
            if (!ParseDecimal16(f[2], type.wFirst) || !ParseDecimal16(f[3], type.wLast))
                continue;
            type.strName = Translated(f[1]);
            m_faultTypes.append(type);
        } else {
            // The code is kept as text, so GetFaultCodeInfo compares strings: "012" and "12" are
            // different codes.
            m_faultCodes.append({f[0], g_language.GetString(f[1], 1), Translated(f[2]), Translated(f[3])});
        }
    }
}

// Ranges may overlap, and file order decides: with 1 to 99 listed before 50 to 149, code 60 gets
// the name of the first.
QString CConfigTables::GetFaultTypeName(quint16 code) const {
    for (const tagFaultType& type : m_faultTypes) {
        if (type.wFirst <= code && code <= type.wLast)
            return type.strName;
    }
    return {};
}

bool CConfigTables::GetFaultCodeInfo(QString& code, QString& label, QString& description,
                                     QString& further) const {
    if (code.isEmpty())
        return false;
    for (const tagFaultCode& record : m_faultCodes) {
        if (record.strCode == code) {
            code = record.strCode;
            label = record.strLabel;
            description = record.strDescription;
            further = record.strFurther;
            return true;
        }
    }
    return false;
}

void CConfigTables::LoadSystemElementComments(CDataManageCenter& hub) const {
    CGVTList& list = *hub.GetSysElemList();
    // Emptied before the model is known, so that comments of a previous model do not stay behind
    // when no table is found.
    list.ReleaseAll();
    IHardwareDobrin* hardware = hub.GetHardwareDobrin();
    QString key;
    if (!hardware || !hardware->GetModuleName(key) || key.isEmpty())
        return;
    // The table is named after the model's name in the current language, else after its key.
    const QString folder = ConfigPath(kGvtFolder);
    const QString name = g_language.GetString(key, 1);
    QString path = platform::FindFileNoCase(folder, name + QStringLiteral(".gvt"));
    // The second search is made only when the key differs from the translated name, since
    // otherwise it would repeat the first.
    if (path.isEmpty() && name != key)
        path = platform::FindFileNoCase(folder, key + QStringLiteral(".gvt"));
    if (path.isEmpty())
        return;
    QList<tagCsvData> rows;
    CCsvDataManager::LoadData(rows, path);
    for (const tagCsvData& row : rows) {
        const QStringList& f = row.arrData;
        if (f.size() < 2 || f[0].isEmpty() || f[1].isEmpty())
            continue;
        auto item = std::make_unique<CGVTItem>();
        item->SetAddress(f[0]);
        item->SetComment(Translated(f[1]));
        list.Add(std::move(item));
    }
}

bool CConfigTables::LoadSystemVars(CDataManageCenter& hub) const {
    CVarStructData& structs = *hub.GetSysStructData();
    CCustomVarData& vars = *hub.GetSysVarData();
    structs.Release();
    vars.Release();
    const quint16 support = hub.IsSupportCustomVar();
    // For these two support values the tables stay empty, yet the result is true because the old
    // contents have just been released and data derived from them is out of date.
    if (support == 0 || support == 2)
        return true;
    QList<tagCsvData> rows;
    if (!CCsvDataManager::LoadData(rows, ConfigPath(kSystemVarFile)))
        return false;
    SystemVarReader reader(structs, vars, hub.IsMotionSupport() == kMotionSupportWithoutEtherCat);
    for (const tagCsvData& row : rows)
        reader.Read(row.arrData);
    // A structure still open after the last row has no VAR row behind it to close it: it is dropped.
    return true;
}

// Filled while the list is empty and then left alone, so pointers handed out by FindModel stay
// valid as long as this object is neither changed nor destroyed.
const QList<tagZqmLib>& CConfigTables::GetSupportedModels() {
    if (!m_models.isEmpty())
        return m_models;
    QList<tagZqmLib> libs;
    IDobrinCreater().SupportedQuery(m_strConfigFolder.isEmpty() ? g_fGetModelPath() : m_strConfigFolder,
                                    libs);
    for (tagZqmLib& lib : libs) {
        lib.strDisplayName = g_language.GetString(lib.strNameKey, 1);
        // From here on the series and description key fields hold translated text, not keys.
        // Translating the local list before storing it makes sure this happens once per entry.
        lib.strSeriesKey = Translated(lib.strSeriesKey);
        if (lib.strSeriesKey.isEmpty())
            lib.strSeriesKey = kUnknownSeries;
        lib.strDescKey = Translated(lib.strDescKey);
    }
    m_models = libs;
    return m_models;
}

// For id 100 the inexact search looks through the whole list for 32868 and only then for 100; the
// exact search looks for 100 alone. The result points into the model list and is null when neither
// is installed.
const tagZqmLib* CConfigTables::FindModel(quint16 id, int exact) {
    const QList<tagZqmLib>& models = GetSupportedModels();
    if (!exact) {
        for (const tagZqmLib& model : models) {
            if (model.dwModelCode == (id | kSecondRegistrationBit))
                return &model;
        }
    }
    for (const tagZqmLib& model : models) {
        if (model.dwModelCode == id)
            return &model;
    }
    return nullptr;
}

QString CConfigTables::GetModelName(quint16 id, int exact) {
    const tagZqmLib* model = FindModel(id, exact);
    return model ? model->strDisplayName : QString();
}

// Only the file name counts, so a full path works as well; the comparison is case-sensitive.
quint32 CConfigTables::GetModelCode(const QString& hardwareFile) {
    const QString name = QFileInfo(hardwareFile).fileName();
    for (const tagZqmLib& model : GetSupportedModels())
        if (model.strHardwareFile == name)
            return model.dwModelCode;
    return 0;
}

CConfigTables& TheConfigTables() {
    // Built on the first call with no folder given, so its paths come from the program's own
    // folder functions.
    static CConfigTables tables;
    return tables;
}

void LoadConfigTables() {
    TheConfigTables().LoadFaultCodes();
}
