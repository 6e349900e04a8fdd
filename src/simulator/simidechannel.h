#pragma once
// The local socket of the IDE that started the simulator. One request per line:
//   "hold <path>"  the retained-data file: the retained elements are loaded from it now and written to it
//                  when the simulator closes; answered "ok" (or "error" when the file cannot be read)
//   "address"      the IPv4 address at which the simulator serves TCP, as "a.b.c.d"
//   "CLOSE"        writes the retained-data file and ends the program
// Only peers of the simulator's own user are served.

#include "simcontroller.h"

#include <QString>

#include <mutex>

namespace Sim {

class IdeChannel {
public:
    IdeChannel(Controller& controller, std::mutex& controllerMutex, const Options& options);
    // A simulator that ends before it served (a start that failed) leaves no socket behind.
    ~IdeChannel();
    IdeChannel(const IdeChannel&) = delete;
    IdeChannel& operator=(const IdeChannel&) = delete;
    // Binds the socket; false with a message on stderr when it cannot.
    bool Listen();
    // Serves peers until a close request; then writes the retained data and returns.
    void Serve();

private:
    QString Answer(const QString& request, bool& close);
    bool LoadHold(const QString& path);
    void SaveHold();
    void CloseListener();

    Controller& m_controller;
    std::mutex& m_controllerMutex;
    const Options& m_options;
    int m_listener = -1;
    QString m_holdPath;
};

} // namespace Sim
