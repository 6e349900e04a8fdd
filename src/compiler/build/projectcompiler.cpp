/*
 * Compiles a project's units into the images of its Release folder. Compile sorts the listed files
 * by type, turns each program into instruction lines, checks and encodes those into one UserCode,
 * and installs the images if no message was raised. The option narrows this: CMP_DATABLOCK skips
 * the programs, and CMP_UNIT skips the data block and writes nothing. Messages gather in
 * m_messages throughout, and Run adds unit names and places at the end. While a unit is encoded,
 * the hub's local table is swapped for the unit's own, so the hub must not serve other work
 * meanwhile.
 */
#include "compiler/build/projectcompiler.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dbdata.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/gvttable.h"
#include "baslet/core/ildata.h"
#include "baslet/core/texthelpers.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sysblock/sysblockdata.h"
#include "compiler/build/compilemessages.h"
#include "compiler/build/operandcodec.h"
#include "compiler/build/projectimages.h"
#include "compiler/build/releasefiles.h"
#include "compiler/build/stunitcompiler.h"
#include "compiler/convert/convertmessages.h"
#include "compiler/convert/ilnetworkreader.h"
#include "compiler/convert/sfcchartreader.h"
#include "compiler/convert/sfcmessages.h"
#include "compiler/convert/unitconverter.h"
#include "models/codes/instructioncodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace compiler {

namespace {

// A checker of the creater, released when it goes.
struct Released {
    void operator()(ICompileExecuter* executer) const {
        if (executer)
            executer->Release();
    }
};
using CheckerPtr = std::unique_ptr<ICompileExecuter, Released>;

// The highest number of the model's element letters; -1 when the model lacks them.
int LastOf(IHardwareDobrin* hardware, const QString& letters) {
    // Also the fallback when there is no hardware interface; the -1 goes on to the data block
    // checker as the last register number.
    int first = 0;
    int last = -1;
    int base = 10;
    return hardware && hardware->GetSoftElementRange(letters, 10, first, last, base) ? last : -1;
}

// A register ("D10") or a value of a checked data block line.
struct DataWord {
    // Decides how nValue reads: as a register number in cArea, or as a plain value, for which
    // cArea means nothing.
    bool bRegister = false;
    char cArea = 'D';
    qint64 nValue = 0;
};

// "D10" gives register D 10, "H1F" the value 31 and "k-5" the value -5. ok stays false when no
// pattern matches and turns false when the number exceeds 64 bits, so both give nothing.
std::optional<DataWord> ReadDataWord(const QString& word) {
    static const QRegularExpression reg(QStringLiteral("^([DR])([0-9]+)$"));
    static const QRegularExpression hex(QStringLiteral("^H([0-9A-F]+)$"));
    static const QRegularExpression dec(QStringLiteral("^K?(-?[0-9]+)$"));
    const QString upper = word.toUpper();
    bool ok = false;
    DataWord out;
    if (const auto m = reg.match(upper); m.hasMatch()) {
        out.bRegister = true;
        out.cArea = m.captured(1).at(0).toLatin1();
        out.nValue = m.captured(2).toLongLong(&ok);
    } else if (const auto h = hex.match(upper); h.hasMatch()) {
        out.nValue = h.captured(1).toLongLong(&ok, 16);
    } else if (const auto d = dec.match(upper); d.hasMatch()) {
        out.nValue = d.captured(1).toLongLong(&ok);
    }
    return ok ? std::optional<DataWord>(out) : std::nullopt;
}

// Interrupt events (language keys): one the model does not offer, one two routines have.
const QString kEventNotOffered = QStringLiteral("3990100");
const QString kEventTaken = QStringLiteral("3990101");

// What the messages of a unit name: the unit, and the networks their ladder rows lie in.
struct UnitPlaces {
    QString name;
    QList<int> networkRows;
};

// keys and places run parallel to lines: entry i of each belongs to line i. Dropping or inserting
// a line in one list alone would send messages to the wrong element.
struct ProgramUnit {
    tagFileProp file;
    QString strPath;
    QByteArray document;
    QStringList lines;        // the instruction list the unit compiles to
    QList<int> keys;          // a ladder unit: the grid key of each line's element (-1 none)
    QList<ChartPlace> places; // an SFC unit: the chart element of each line
    CLVTList locals;
};

// Meant for one run: messages and places are not cleared between runs. The file list and the hub
// are held by reference and must outlive the object.
class ProjectCompiler {
public:
    ProjectCompiler(const QList<tagFileProp>& files, EnumCmpOption option, CDataManageCenter& hub)
        : m_files(files), m_eOption(option), m_hub(hub) {}

    // Places are added after Compile because Report may still change a record's position. Records
    // are matched by path, so one without a unit's path, such as a missing project folder, keeps
    // its plain text.
    CompileOutcome Run() {
        CompileOutcome outcome;
        outcome.bSuccess = Compile();
        for (const auto& record : m_messages) {
            const auto unit = m_places.constFind(record->strFilePath);
            if (unit != m_places.constEnd())
                NameMessagePlace(*record, unit->name, unit->networkRows);
        }
        outcome.messages = std::move(m_messages);
        return outcome;
    }

private:
    bool Compile() {
        if (m_hub.GetProjectPath().isEmpty())
            return Fail(CompileCode::NoProjectFolder, QString());
        if (!m_hub.GetInstructionDobrin())
            return Fail(CompileCode::NoModel, QString());
        // One checker serves all program units; what changes between them is the local table set
        // in the hub.
        m_checker.reset(ICompilerCreater().CreateILVerifier(nullptr, &m_hub));

        ReleaseImages images;
        std::vector<ProgramUnit> units;
        const tagFileProp* dataBlock = nullptr;
        for (const tagFileProp& file : m_files) {
            if (file.bRemoved)
                continue;
            switch (file.dwType) {
            case FILE_TYPE_IL:
            case FILE_TYPE_LD:
            case FILE_TYPE_SFC:
            case FILE_TYPE_ST:
                if (m_eOption != CMP_DATABLOCK)
                    LoadProgram(file, units);
                break;
            case FILE_TYPE_DB:
                // Points into m_files. Should the list hold several data blocks, the last one
                // counts.
                dataBlock = &file;
                break;
            case FILE_TYPE_GVT:
                ReadGlobals(file, images.globals);
                break;
            case FILE_TYPE_USER_VARS: {
                NamedDocument doc{QFileInfo(file.strName).completeBaseName(), {}};
                if (ReadDocument(file, doc.document))
                    images.userVars.append(doc);
                break;
            }
            default:
                break;
            }
        }
        // A faulty data block ends the compile here, before any program line is checked. Messages
        // from loading the programs are already gathered and still come out.
        if (m_eOption != CMP_UNIT && !BuildDataBlock(dataBlock, images.dataBlock))
            return false;
        // A global table or user variable file that could not be read also stops the install,
        // through the message it left.
        if (m_eOption == CMP_DATABLOCK)
            return m_messages.empty() && Install(images, false);
        ucd::UserCode code;
        // Set before the first Encode, since structured text units look up the parameters of other
        // units through it. The vector no longer grows from here on, so the pointer stays good.
        m_pUnits = &units;
        // All units are encoded even after an error, so that one compile reports the faults of all
        // of them.
        for (ProgramUnit& unit : units)
            Encode(unit, code);
        AddParameters(units, code);
        CheckInterruptEvents(units);
        // The gate before any writing: a unit that failed to load is missing from units, but its
        // message stops the compile here.
        if (!m_messages.empty())
            return false;
        // A unit compile is a check; it leaves the Release images as they were.
        if (m_eOption == CMP_UNIT)
            return true;
        if (!FillPouTable(units, images.pous))
            return false;
        // 65535 units or sources still pass, 65536 do not.
        if (code.units.size() > 0xFFFF || code.sources.size() > 0xFFFF)
            return Fail(CompileCode::TooLarge, QString());
        images.userCode = ucd::EncodeUserCode(code);
        return Install(images, true);
    }

    // Returns false in each case, so a caller can file the message and leave in one statement.
    bool Fail(CompileCode code, const QString& file, int line = -1) {
        m_messages.push_back(CompileRecord(code, file, line));
        return false;
    }

    // A relative path counts from the project folder. The result is also the key of m_places, so
    // messages about a unit must carry this same form for Run to find its name.
    QString PathOf(const tagFileProp& file) const {
        if (QFileInfo(file.strPath).isAbsolute())
            return file.strPath;
        return QDir(m_hub.GetProjectPath()).filePath(file.strPath);
    }

    // Takes the bytes as they stand on disk, apart from the parsing by OpenFile, because the
    // images carry the source itself. On failure the message is already filed, so callers just
    // stop.
    bool ReadDocument(const tagFileProp& file, QByteArray& bytes) {
        QFile f(PathOf(file));
        if (!f.open(QIODevice::ReadOnly)) {
            m_messages.push_back(
                CompileRecord(ConvertMessageCode(ConvertCode::UnreadableSource), PathOf(file)));
            return false;
        }
        bytes = f.readAll();
        return true;
    }

    // The table with the hub's linked stations, in the controller's form.
    void ReadGlobals(const tagFileProp& file, ucd::Bytes& body) {
        CGVTTable table;
        if (!table.OpenFile(PathOf(file)) || !EncodeGlobals(table, *m_hub.GetLinkedData(), body))
            m_messages.push_back(
                CompileRecord(ConvertMessageCode(ConvertCode::UnreadableSource), PathOf(file)));
    }

    // Reads one program and turns it into instruction lines, by way of its chart or grid where it
    // has one. A unit that fails on the way files a message and is not added.
    void LoadProgram(const tagFileProp& file, std::vector<ProgramUnit>& units) {
        ProgramUnit unit;
        unit.file = file;
        unit.strPath = PathOf(file);
        // Entered before the file is read, so that even a message about an unreadable file gets
        // the unit's name. The reference holds because nothing else is inserted into m_places
        // until its last use below.
        UnitPlaces& places = m_places[unit.strPath];
        places.name = PouName(file);
        if (!ReadDocument(file, unit.document))
            return;
        bool read = false;
        if (file.dwType == FILE_TYPE_IL || file.dwType == FILE_TYPE_ST) {
            // Structured text is held in the same container as an instruction list; Encode tells
            // the two apart by file type.
            CILData il;
            read = il.OpenFile(unit.strPath);
            unit.lines = il.GetText().split(QLatin1Char('\n'));
            unit.locals = il.m_LVTList;
        } else if (file.dwType == FILE_TYPE_SFC) {
            CSFCData chart;
            ChartIssue issue;
            read = chart.OpenFile(unit.strPath);
            if (read && !ChartToILLines(chart, m_hub.GetGVTList(), unit.lines, unit.places, issue)) {
                m_messages.push_back(ChartIssueRecord(issue, unit.strPath, ERROR_PAGE_COMPILE));
                return;
            }
            unit.locals = chart.m_LVTList;
        } else {
            CLDData ld;
            ConvertIssue issue;
            read = ld.OpenFile(unit.strPath);
            // Fills three things at once: the lines, the grid key of each line and the first row
            // of each network, which Run later needs to name the network.
            if (read && !LadderToILLines(ld, unit.lines, issue, &unit.keys, &places.networkRows)) {
                auto record = IssueRecord(issue, unit.strPath, ERROR_PAGE_COMPILE);
                m_messages.push_back(std::move(record));
                return;
            }
            unit.locals = ld.m_LVTList;
        }
        if (!read) {
            m_messages.push_back(
                CompileRecord(ConvertMessageCode(ConvertCode::UnreadableSource), unit.strPath));
            return;
        }
        // The main program goes to the front, where FillPouTable expects it; the rest keep the
        // order of the file list. Files A, MAIN, B become MAIN, A, B.
        if (file.dwCategory == FILE_CATEGORY_MAIN)
            units.insert(units.begin(), std::move(unit));
        else
            units.push_back(std::move(unit));
    }

    // Checks every line of the unit (against its own local table) and appends its steps and source.
    void Encode(ProgramUnit& unit, ucd::UserCode& code) {
        // Remembered so that it can be put back after the loop. A return added in between would
        // leave the hub pointing at a table that dies with this compile.
        CLVTList* previous = m_hub.GetLVTList();
        m_hub.SetLVTList(&unit.locals);
        // Notes where the unit's steps begin; the count is filled in at the end. If 12 steps exist
        // already and the unit brings them to 20, it starts at 12 and has 8.
        ucd::CodeUnit codeUnit{PouName(unit.file).toStdString(), std::uint32_t(code.steps.size()), 0};
        if (unit.file.dwType == FILE_TYPE_ST) { // a statement tree rather than steps
            CompileStUnit(m_hub, m_files,
                          {unit.lines.join(QLatin1Char('\n')), unit.strPath, codeUnit.name, &unit.locals,
                           [this](const QString& name) { return ParametersOf(name); }},
                          code, m_messages);
            // With no lines left the step loop does nothing, yet the unit still gets its entry and
            // its source below.
            unit.lines.clear();
        }
        for (int i = 0; i < unit.lines.size(); ++i) {
            const ILWords words = SplitILLine(unit.lines[i]);
            // Blank lines make no step, but i still counts them, so message lines and the parallel
            // lists stay aligned.
            if (words.strMnemonic.isEmpty())
                continue;
            tagCheckResult result;
            if (!m_checker->Check(unit.lines[i], &result, 0, 0, 0)) {
                // One record for each code the checker returned; a code without a matching
                // argument gets -1, which means none.
                for (int m = 0; m < result.lstMsgCodes.size(); ++m)
                    Report(
                        CompileRecord(result.lstMsgCodes[m], unit.strPath, i, result.lstMsgArgs.value(m, -1)),
                        unit, i);
                continue;
            }
            // A comparison contact written with its signs (LD>=) has the code of its numbered name (LD20).
            const QString mnemonic = words.strMnemonic.toUpper();
            int instruction = models::InstructionCodeOf(mnemonic.toStdString());
            // Tried only when the name as written has no code, so a known mnemonic is never
            // converted.
            if (instruction < 0)
                instruction = models::InstructionCodeOf(g_fConvertString(mnemonic, 0).toStdString());
            if (instruction < 0 || words.operands.size() > 0xFF) {
                Report(CompileRecord(CompileCode::NoStepForm, unit.strPath, i), unit, i);
                continue;
            }
            ucd::Step step{std::uint16_t(instruction), {}};
            for (const QString& operand : words.operands)
                step.operands.push_back(EncodeOperand(operand));
            code.steps.push_back(std::move(step));
        }
        m_hub.SetLVTList(previous);
        // Must follow the last step added, as it is the difference between the two sizes.
        codeUnit.stepCount = std::uint32_t(code.steps.size()) - codeUnit.firstStep;
        code.units.push_back(std::move(codeUnit));
        code.sources.push_back({SourceFileName(unit.file).toStdString(), ToBytes(unit.document)});
    }

    // The parameters of every unit that has some, for the CALLs that fill them.
    void AddParameters(const std::vector<ProgramUnit>& units, ucd::UserCode& code) const {
        for (const ProgramUnit& unit : units) {
            ucd::UnitParameters table{PouName(unit.file).toStdString(), {}};
            for (const StParameter& parameter : ParametersOf(PouName(unit.file)))
                table.parameters.push_back({std::uint8_t(parameter.io),
                                            VariableWidth(parameter.variable.dataType),
                                            EncodeOperand(parameter.variable.address.toUpper())});
            if (!table.parameters.empty() && table.parameters.size() <= 0xFF)
                code.parameters.push_back(std::move(table));
        }
    }

    // The IN, OUT and IN_OUT variables of a unit of the compile, in their table's order.
    std::vector<StParameter> ParametersOf(const QString& name) const {
        // Matches names without regard to case and gives an empty list for an unknown unit.
        // Temporary variables and those without an address are left out. m_pUnits must be set
        // before the call.
        std::vector<StParameter> parameters;
        for (const ProgramUnit& unit : *m_pUnits) {
            if (PouName(unit.file).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            for (int i = 0; i < unit.locals.GetSize(); ++i) {
                const CLVTItem* item = unit.locals.GetAt(i);
                if (item && item->GetIOType() != PARAM_IO_TEMP && !item->GetAddress().isEmpty())
                    parameters.push_back({item->GetValueName(),
                                          int(item->GetIOType()),
                                          {item->GetAddress(), item->GetDataType()}});
            }
        }
        return parameters;
    }

    // A ladder unit's message points at the element of the line rather than at the line.
    void Report(std::unique_ptr<tagErrorMessage> record, const ProgramUnit& unit, int line) {
        // value() gives a default place when the unit has no chart, so this runs for all
        // languages. A ladder key, tested next, overrides the line position.
        PlaceAtChart(*record, unit.places.value(line));
        if (const int key = unit.keys.value(line, -1); key >= 0) {
            record->nPosKind = ERROR_POS_LADDER;
            // The key packs both coordinates as row times m_nMapFactor plus column, so the
            // quotient is the row and the remainder the column.
            record->nLadderRow = key / int(CLDElement::m_nMapFactor);
            record->nLadderCol = key % int(CLDElement::m_nMapFactor);
        }
        m_messages.push_back(std::move(record));
    }

    // An interrupt routine's event is one the model offers and no other routine has; a routine without an
    // event (-1) never runs and passes.
    void CheckInterruptEvents(const std::vector<ProgramUnit>& units) {
        // Without a hardware interface or its interrupt table there is nothing to compare with,
        // and the check is skipped without a message.
        QMap<int, QString> offered;
        if (IHardwareDobrin* hardware = m_hub.GetHardwareDobrin();
            !hardware || !hardware->GetIntTable(offered))
            return;
        QSet<int> taken;
        for (const ProgramUnit& unit : units) {
            const int event = unit.file.nNumber;
            if (unit.file.dwCategory != FILE_CATEGORY_INTERRUPT || event < 0)
                continue;
            // The first routine with an offered event passes and each later one with the same
            // event is reported. An event not offered is reported for that alone, even when two
            // routines share it.
            if (!offered.contains(event))
                m_messages.push_back(CompileRecord(kEventNotOffered, unit.strPath, -1, event));
            else if (taken.contains(event))
                m_messages.push_back(CompileRecord(kEventTaken, unit.strPath, -1, event));
            taken.insert(event);
        }
    }

    bool FillPouTable(const std::vector<ProgramUnit>& units, CPOUTable& table) {
        // Looking at the first unit is enough, because LoadProgram puts a main program in front.
        if (units.empty() || units.front().file.dwCategory != FILE_CATEGORY_MAIN)
            return Fail(CompileCode::NoMainProgram, QString());
        // Keeps the order of units, the same in which their code was appended.
        for (const ProgramUnit& unit : units) {
            tagPOUInfo pou;
            pou.strName = PouName(unit.file);
            pou.nLanguage = int(unit.file.dwType);
            pou.nSubType = int(unit.file.dwCategory);
            pou.nSubId = unit.file.nNumber;
            pou.bLibrary = unit.file.dwLibrary != 0;
            pou.nEncrypted = int(unit.file.dwProtect);
            pou.notes = unit.file.lstCurrentNotes;
            table.GetPOUInfoList().append(pou);
        }
        return true;
    }

    // The registers and values of the data block unit, checked line by line.
    bool BuildDataBlock(const tagFileProp* file, DataBlockImage& image) {
        // Without a file this stays a fresh document, whose text goes through the same loop. That
        // way a project without a data block needs no separate path until its document is made
        // below.
        CDBData doc;
        QString path;
        if (file) {
            path = PathOf(*file);
            m_places[path].name = PouName(*file);
            if (!ReadDocument(*file, image.document))
                return false;
            if (!doc.OpenFile(path)) {
                m_messages.push_back(CompileRecord(ConvertMessageCode(ConvertCode::UnreadableSource), path));
                return false;
            }
        }
        // The checker gets the last D and R numbers of the model, so the limits follow the chosen
        // hardware.
        const CheckerPtr checker(ICompilerCreater().CreateDBVerifier(
            nullptr, LastOf(m_hub.GetHardwareDobrin(), QStringLiteral("D")),
            LastOf(m_hub.GetHardwareDobrin(), QStringLiteral("R"))));
        const QStringList lines = doc.GetText().split(QLatin1Char('\n'));
        // Cleared at the first fault while the loop goes on, so that all faulty lines are reported
        // together.
        bool sound = true;
        for (int i = 0; i < lines.size(); ++i) {
            tagCheckResult result;
            if (!checker->Check(lines[i], &result, 0, 0, 0)) {
                for (int m = 0; m < result.lstMsgCodes.size(); ++m)
                    m_messages.push_back(
                        CompileRecord(result.lstMsgCodes[m], path, i, result.lstMsgArgs.value(m, -1)));
                sound = false;
                continue;
            }
            // A register opens a run and the values after it join that run, across lines too: D10,
            // 5, 6 and then 7 on the next line give one run at D10 with 5, 6, 7.
            for (const QString& text : result.lstOperands) {
                const std::optional<DataWord> word = ReadDataWord(text);
                if (!word) {
                    m_messages.push_back(CompileRecord(CompileCode::NoStepForm, path, i));
                    sound = false;
                } else if (word->bRegister) {
                    image.runs.append({word->cArea, quint32(word->nValue), {}});
                } else {
                    if (image.runs.isEmpty())
                        image.runs.append({'D', 0, {}}); // values before any register fill D0 on
                    // Stored as 32 bits, so HFFFFFFFF, read as 4294967295, becomes -1.
                    image.runs.last().values.append(qint32(word->nValue));
                }
            }
        }
        // An empty document is saved to bytes, so the image holds a valid one even when the
        // project has no data block.
        if (!file) {
            CDBData empty;
            QByteArray bytes;
            if (!SaveToBytes(empty, bytes))
                return Fail(CompileCode::ImageWriteFailed, QString());
            image.document = bytes;
        }
        return sound;
    }

    // With whole set, the system block is required and is written with the rest; without it a null
    // pointer is passed instead. WriteReleaseImages returns the file that failed, which the
    // message names, or an empty string on success.
    bool Install(const ReleaseImages& images, bool whole) {
        CSysBlockData* sysBlock = m_hub.GetSysBlock();
        if (whole && !sysBlock)
            return Fail(CompileCode::ImageWriteFailed, QString());
        const QString failed =
            WriteReleaseImages(QDir(m_hub.GetProjectPath()).filePath(QStringLiteral("Release")), images,
                               whole ? sysBlock : nullptr, whole);
        if (!failed.isEmpty())
            return Fail(CompileCode::ImageWriteFailed, failed);
        return true;
    }

    const QList<tagFileProp>& m_files;
    EnumCmpOption m_eOption;
    CDataManageCenter& m_hub;
    CheckerPtr m_checker;
    const std::vector<ProgramUnit>* m_pUnits = nullptr; // the units of the compile, while they encode
    std::vector<std::unique_ptr<tagErrorMessage>> m_messages;
    QHash<QString, UnitPlaces> m_places; // by the unit's path
};

} // namespace

// Runs to the end on the calling thread. The compiler object lives just for this call, so the
// references it keeps need not last longer.
CompileOutcome CompileUnits(const QList<tagFileProp>& files, EnumCmpOption option, CDataManageCenter& hub) {
    return ProjectCompiler(files, option, hub).Run();
}

} // namespace compiler
