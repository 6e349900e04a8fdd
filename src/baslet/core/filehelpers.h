#pragma once
// Paths and file operations of the programs: the program and configuration folders, existence tests,
// safe deletion and copying.

#include <QString>
#include <QStringList>

// The program's folder with a trailing separator.
QString g_fGetAppPath();
// The same folder, as the module folder.
QString GetModuleDir();
// The Config folder of the program's data (beside the program in a build), without a trailing separator.
QString g_fGetConfigPath();
// The folder of the model description libraries and the wizard plug-ins, without a trailing separator: the
// Config folder in a build, lib/ladrion/models when installed.
QString g_fGetModelPath();
// The shared device descriptions and function-block libraries of all projects: per user, in the user's
// data location ("Ladrion/Public"), without a trailing separator.
QString g_fGetPublicPath();
// The style table (Config.data) as the person changed it, in the user's data location
// ("Ladrion/Config.data"): the program's Config folder is not the person's to write once installed.
QString g_fGetUserConfigDataPath();
// The user's Documents folder with a trailing separator.
QString g_fGetDocPath();

// 1 when the path names an existing file (not a folder). With wildcards set the file-name part may hold
// * and ?, and the first match (in name order) decides.
int g_fFileExists(const QString& path, int wildcards = 0);
// 1 when the path names an existing folder; a drive root such as "C:" names the file-system root.
int g_fDirExists(const QString& path);
// 1 when the file is absent afterwards; a read-only file is made writable first.
int g_fSafeDelFile(const QString& path);
// Creates every missing folder of the path; 1 when the folder exists afterwards.
int g_fCreateAllDir(const QString& path);
// Deletes everything below the folder, and the folder itself when removeRoot is set; 1 when all went.
int g_fDelDirTree(const QString& folder, int removeRoot);
// Deletes the files (not folders) matching a wildcard path; returns the names of those left.
QStringList g_fDeleteFiles(const QString& wildcardPath);
// The file name without its folders and without its last extension.
QString g_fGetFileNameFromPath(const QString& path);

// Copies a file over the target. The copy goes to a temporary file beside the target that is renamed over
// it, so a failed copy leaves the target as it was. Nothing is reported.
void g_CmdCopy(const QString& source, const QString& target);
// Deletes a file; nothing is reported.
void g_CmdDelete(const QString& path);

// The operating system offers what the programs need of a modern system: always 1.
int g_fOsIsVistaLater();
