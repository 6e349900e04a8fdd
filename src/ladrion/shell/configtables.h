#pragma once
// The configuration tables of the controller models, read from the Config folder: the controllers' fault
// codes, the system element comments and the system variables and structures of the open project's model,
// and the list of installed models. Missing files give empty tables; malformed rows are skipped one by one;
// nothing here reports to the user.

#include "baslet/core/modelrecords.h"

#include <QList>
#include <QString>

class CDataManageCenter;

// A fault type: the codes first to last, both included.
struct tagFaultType {
    QString strName;
    quint16 wFirst = 0;
    quint16 wLast = 0;
};

// A fault code record: the code as written in the file and its three texts.
struct tagFaultCode {
    QString strCode;
    QString strLabel;
    QString strDescription;
    QString strFurther;
};

class CConfigTables {
public:
    // configFolder: the folder of the tables; empty: the program's Config folder, looked up at each use.
    explicit CConfigTables(const QString& configFolder = {});

    // Refills both fault tables from "FaultCode.data".
    void LoadFaultCodes();
    // The name of the first fault type whose range holds the code, else empty.
    QString GetFaultTypeName(quint16 code) const;
    // When a record has exactly the code (an empty code has none), the four texts become the record's and
    // the result is true; otherwise they stay as they were.
    bool GetFaultCodeInfo(QString& code, QString& label, QString& description, QString& further) const;
    const QList<tagFaultType>& GetFaultTypes() const { return m_faultTypes; }
    const QList<tagFaultCode>& GetFaultCodes() const { return m_faultCodes; }

    // Refills the hub's system element list from the ".gvt" table named after the hub's model.
    void LoadSystemElementComments(CDataManageCenter& hub) const;
    // Refills the hub's system structures and variables from "SystemVar.data". True when the variable
    // data derived from them must be rebuilt (the application's variables-changed and FB-list-changed
    // flags); false only when the model has user variables and the file is missing or empty.
    bool LoadSystemVars(CDataManageCenter& hub) const;

    // The installed models, asked from the model database on first use (and again while it lists none),
    // with their texts translated.
    const QList<tagZqmLib>& GetSupportedModels();
    // The installed model of a controller's code: unless exact, its second registration (bit 15) first.
    const tagZqmLib* FindModel(quint16 id, int exact);
    // The numeric code of the installed model whose library file has this name; 0 when none.
    quint32 GetModelCode(const QString& hardwareFile);
    // The display name of the model with that id: unless exact, a second registration (id with bit
    // 0x8000) is preferred. Empty when none matches.
    QString GetModelName(quint16 id, int exact);

private:
    QString ConfigPath(const QString& relative) const;

    QString m_strConfigFolder;
    QList<tagFaultType> m_faultTypes;
    QList<tagFaultCode> m_faultCodes;
    QList<tagZqmLib> m_models;
};

// The tables of the running program, kept until it exits.
CConfigTables& TheConfigTables();
// Start-up: reads the tables that live for the whole run (the fault codes).
void LoadConfigTables();
