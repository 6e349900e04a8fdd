#pragma once
// The compiler component as the IDE sees it. The IDE builds an ICompilerCreater on the stack for each
// call (it keeps no state); every operation answers an ICompileExecuter. Before each create the caller
// hands the model interfaces to the data hub (CDataManageCenter::SetDobrin).
//
// Compile and convert executers are run once; the IL and DB checkers live as long as the project and
// are freed by Release. No exception leaves these operations.

#include <QList>
#include <QString>

class CDataManageCenter;
class QObject;
struct tagCheckResult;
struct tagFileProp;

// What a compile executer compiles.
enum EnumCmpOption {
    CMP_DATABLOCK = 0, // the data block unit
    CMP_UNIT = 1,      // one program unit
    CMP_PROJECT = 2,   // the whole project
    CMP_REBUILD = 3,   // sources rebuilt from the uploaded images (no file list)
};

// The language a converter turns its unit into.
enum EnumConvertType {
    CONVERT_IL = 0,
    CONVERT_LD = 1,
    CONVERT_SFC = 2,
};

class ICompileExecuter {
public:
    // Compile and convert: starts the work; the result arrives as a posted message to the window.
    virtual int Run() = 0;
    // Checkers: checks one line and fills result. Non-zero when the line is valid; else the record
    // lists the message codes with their arguments and positions. The three last arguments are 0.
    virtual int Check(const QString& text, tagCheckResult* result, int reserved1, int reserved2,
                      int reserved3) = 0;
    virtual void Release() = 0;

protected:
    virtual ~ICompileExecuter() = default;
};

class ICompilerCreater {
public:
    // WM_COMPILE_DONE to window when done: wParam 1 (options 0, 1) or 2 (option 2), lParam 0 on success.
    ICompileExecuter* CreateCompiler(QList<tagFileProp>* files, QObject* window, EnumCmpOption option,
                                     CDataManageCenter* hub);
    // files holds one record; WM_CONVERT_DONE to window, wParam 0 on success.
    ICompileExecuter* CreateConverter(QList<tagFileProp>* files, QObject* window, EnumConvertType type,
                                      CDataManageCenter* hub);
    // Checker of IL lines and ST statements against the hub's current model and symbols.
    ICompileExecuter* CreateILVerifier(QObject* window, CDataManageCenter* hub);
    // Checker of data-block lines; lastD and lastR are the model's highest D and R numbers (-1: no R).
    ICompileExecuter* CreateDBVerifier(QObject* window, int lastD, int lastR);
};
