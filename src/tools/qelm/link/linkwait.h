#pragma once
// While the user-interface thread waits for the Modbus master its windows keep painting, but their input
// waits: a click or a key handled now could start a second transfer inside the one in hand. The input is
// held and delivered once the outermost gate is gone, as a blocked program would see it. Escape is also
// noted, so that a long search can be ended by it between two tries.

#include <QObject>

namespace qelm {

class CInputGate : public QObject {
public:
    CInputGate();
    ~CInputGate() override;
    CInputGate(const CInputGate&) = delete;
    CInputGate& operator=(const CInputGate&) = delete;

    // Escape was pressed since the outermost gate went up.
    static bool EscapePressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The master's waited tasks wait with the thread's events flowing, behind an input gate.
void UsePaintingWaits();

} // namespace qelm
