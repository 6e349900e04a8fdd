/*
 * Stands in for the terminal by replacing the transfer's tunnel factory for as long as the object
 * lives. Each tunnel the factory makes only forwards its exchanges to Answer, so registers, logins
 * and the block count belong to the terminal and carry over from one transfer to the next. Answer
 * sorts a request into login, info or block, picks the fault for that kind, and then fills the
 * reply. Requests may arrive on the transfer's thread while the test reads, so registers and
 * logins are under a mutex; the faults and the hook are not, and are to be set while no transfer
 * runs.
 */
#pragma once
// A GPRS terminal in process, behind the transfer's tunnel interface: registers 4998-5001 (login,
// write-only), 5240-5247 (its versions and ID), 5000-5119 and 6000-6268 (the configuration, each register
// holding its address at first), and the faults a real terminal or link shows from a chosen block on.

#include "ladrion/ports/gprstransfer.h"

#include "trellink/modbusprotocol.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

class FakeGprsTerminal {
public:
    // Silent, BadCrc and Exception come back as error codes. The other four return MODBUS_OK with
    // a wrong reply, which the caller has to notice itself; ShortData and WrongByteCount change
    // only reads, WrongEcho only writes.
    enum class Fault { None, Silent, Exception, ShortData, WrongByteCount, WrongEcho, BadCrc, OtherSlave };

    FakeGprsTerminal() {
        for (int r = 5000; r <= 5119; ++r)
            m_registers[r] = std::uint16_t(r);
        for (int r = 6000; r <= 6268; ++r)
            m_registers[r] = std::uint16_t(r);
        // The first two words read 258 and 772 in decimal. The text after them is GT-42 and a zero
        // byte, then XY, which a reader that stops at the zero must not show.
        const std::uint16_t info[8] = {0x0102,         0x0304,   'G' << 8 | 'T',
                                       '-' << 8 | '4', '2' << 8, 'X' << 8 | 'Y'};
        for (int i = 0; i < 8; ++i)
            m_info[5240 + i] = info[i];
        // The factory captures this object's address, which is why the class cannot be copied and
        // the destructor puts the previous factory back.
        m_previous = SetGprsTunnelFactory([this] { return std::make_unique<Tunnel>(*this); });
    }
    ~FakeGprsTerminal() { SetGprsTunnelFactory(std::move(m_previous)); }
    FakeGprsTerminal(const FakeGprsTerminal&) = delete;
    FakeGprsTerminal& operator=(const FakeGprsTerminal&) = delete;

    // Block requests (those of the configuration registers) after the first count get the fault.
    void FailAfterBlocks(int count, Fault fault) {
        // With a count of 9, blocks 1 to 9 are answered and the tenth gets the fault. The count
        // runs from construction, not from the start of a transfer; a negative one turns the fault
        // off.
        m_failAfter = count;
        m_blockFault = fault;
    }
    void FailLogin(Fault fault) { m_loginFault = fault; }
    void FailInfo(Fault fault) { m_infoFault = fault; }
    // Runs on the transfer's thread when block request n (1-based) arrives, before it is answered.
    void OnBlock(std::function<void(int)> hook) { m_onBlock = std::move(hook); }

    int Blocks() const { return m_blocks; }
    std::uint16_t Register(int r) const {
        std::lock_guard lock(m_mutex);
        return m_registers.at(r);
    }
    void SetRegister(int r, std::uint16_t value) {
        std::lock_guard lock(m_mutex);
        // Unlike Register, which throws for an unknown number, this adds the register if it is
        // absent, and reads then find it.
        m_registers[r] = value;
    }
    // The configuration registers as an image, and set from one.
    GprsImage Image() const {
        std::lock_guard lock(m_mutex);
        GprsImage image{};
        for (const GprsBlock& block : GprsBlocks()) {
            for (int i = 0; i < block.wCount; ++i) {
                const std::uint16_t value = m_registers.at(block.wStart + i);
                // The high byte goes first: register 6000, 0x1770 at first, becomes 0x17 and 0x70.
                image[size_t(block.nOffset + 2 * i)] = std::uint8_t(value >> 8);
                image[size_t(block.nOffset + 2 * i + 1)] = std::uint8_t(value);
            }
        }
        return image;
    }
    void LoadImage(const GprsImage& image) {
        std::lock_guard lock(m_mutex);
        for (const GprsBlock& block : GprsBlocks())
            for (int i = 0; i < block.wCount; ++i)
                m_registers[block.wStart + i] = std::uint16_t(image[size_t(block.nOffset + 2 * i)] << 8 |
                                                              image[size_t(block.nOffset + 2 * i + 1)]);
    }
    // The passwords of every login, in order.
    std::vector<QByteArray> Logins() const {
        std::lock_guard lock(m_mutex);
        return m_logins;
    }

private:
    class Tunnel : public IGprsTunnel {
    public:
        explicit Tunnel(FakeGprsTerminal& terminal) : m_terminal(terminal) {}
        int Exchange(const CMbusFrame& request, CMbusFrame& reply) override {
            return m_terminal.Answer(request, reply);
        }

    private:
        FakeGprsTerminal& m_terminal;
    };

    int Answer(const CMbusFrame& request, CMbusFrame& reply) {
        const int start = request.wStart;
        const bool login = request.nFunc == MB_FUNC_WRITE_REGS && start == 4998;
        const bool info = request.nFunc == MB_FUNC_READ_REGS && start == 5240;
        Fault fault = login ? m_loginFault : info ? m_infoFault : Fault::None;
        if (!login && !info) {
            // Counted before the fault is chosen, so a block that fails is included in Blocks.
            const int block = ++m_blocks;
            // Called before the mutex is taken, so a hook can hold the request back while the test
            // still reads the terminal.
            if (m_onBlock)
                m_onBlock(block);
            if (m_failAfter >= 0 && block > m_failAfter)
                fault = m_blockFault;
        }
        std::lock_guard lock(m_mutex);
        if (fault == Fault::Silent)
            return MODBUS_ERR_REPLY;
        if (fault == Fault::BadCrc)
            return MODBUS_ERR_CRC;
        reply = CMbusFrame{};
        reply.nSlave = fault == Fault::OtherSlave ? 2 : 1;
        reply.nFunc = request.nFunc;
        // Leaves before anything is stored, so a refused login is missing from Logins and a
        // refused write changes no register.
        if (fault == Fault::Exception) {
            reply.nFunc |= 0x80;
            return MODBUS_ERR_EXCEPTION + 2;
        }
        if (request.nFunc == MB_FUNC_WRITE_REGS) {
            if (login) {
                m_logins.push_back(QByteArray(reinterpret_cast<const char*>(request.data.data()),
                                              qsizetype(request.data.size())));
            } else {
                for (int i = 0; i < request.wQuantity; ++i)
                    m_registers[start + i] =
                        std::uint16_t(request.data[size_t(2 * i)] << 8 | request.data[size_t(2 * i + 1)]);
            }
            // The registers are already written here, so with WrongEcho only the acknowledgement
            // is wrong: a write to 6000 is echoed as 6001.
            reply.wStart = std::uint16_t(fault == Fault::WrongEcho ? start + 1 : start);
            reply.wQuantity = request.wQuantity;
            return MODBUS_OK;
        }
        const std::map<int, std::uint16_t>& source = info ? m_info : m_registers;
        for (int i = 0; i < request.wQuantity; ++i) {
            const auto found = source.find(start + i);
            // One unknown register refuses the whole read, with the same code as the Exception
            // fault.
            if (found == source.end()) {
                reply.nFunc |= 0x80;
                return MODBUS_ERR_EXCEPTION + 2;
            }
            reply.data.push_back(std::uint8_t(found->second >> 8));
            reply.data.push_back(std::uint8_t(found->second));
        }
        reply.nDataLen = std::uint8_t(reply.data.size());
        // For ten registers both faults send 18 bytes instead of 20. WrongByteCount also says 18,
        // so it disagrees with the request; ShortData still says 20, so it disagrees with its own
        // data.
        if (fault == Fault::WrongByteCount) {
            reply.data.resize(reply.data.size() - 2);
            reply.nDataLen = std::uint8_t(reply.data.size());
        } else if (fault == Fault::ShortData) {
            reply.data.resize(reply.data.size() - 2);
        }
        return MODBUS_OK;
    }

    mutable std::mutex m_mutex;
    std::map<int, std::uint16_t> m_registers;
    std::map<int, std::uint16_t> m_info;
    std::vector<QByteArray> m_logins;
    // Atomic because it is raised outside the mutex and read from the test's thread.
    std::atomic<int> m_blocks{0};
    int m_failAfter = -1;
    Fault m_blockFault = Fault::None;
    Fault m_loginFault = Fault::None;
    Fault m_infoFault = Fault::None;
    std::function<void(int)> m_onBlock;
    GprsTunnelFactory m_previous;
};
