// An independent Modbus slave for the masters' tests: libmodbus serving 7,000 coils, discrete inputs, input
// registers and holding registers, each register holding its own address (unless a register map file says
// otherwise) and each bit set at odd addresses.
//   mbslave rtu DEVICE [BAUD] [--station N] [--baud B] [--parity N|E|O] [--stop 1|2] [--map FILE]
// answers as station 1 (or N) at 19200 (or B) 8E1 (or the parity and stop bits given) on a serial device;
// "mbslave tcp [--map FILE]" listens on a free loopback port. A map file holds "address,value" rows of
// holding registers (decimal or 0x hexadecimal). Prints "ready PORT" once it serves.
#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kEntries = 7000;

struct ContextFree {
    void operator()(modbus_t* ctx) const {
        modbus_close(ctx);
        modbus_free(ctx);
    }
};
struct MappingFree {
    void operator()(modbus_mapping_t* m) const { modbus_mapping_free(m); }
};

void Serve(modbus_t* ctx, modbus_mapping_t* mapping) {
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
        const int length = modbus_receive(ctx, query);
        if (length > 0)
            modbus_reply(ctx, query, length, mapping);
        else if (length < 0 && errno != EMBBADCRC)
            return; // connection gone (TCP) or device gone (RTU)
    }
}

// The options after the positional arguments; false on one it does not know.
struct Options {
    int station = 1;
    int baud = 19200;
    char parity = 'E';
    int stop = 1;
    const char* map = nullptr;
};

bool ReadOptions(int argc, char** argv, int first, Options& options) {
    for (int i = first; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--station") == 0 && hasValue)
            options.station = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--baud") == 0 && hasValue)
            options.baud = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--parity") == 0 && hasValue)
            options.parity = argv[++i][0];
        else if (std::strcmp(argv[i], "--stop") == 0 && hasValue)
            options.stop = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--map") == 0 && hasValue)
            options.map = argv[++i];
        else if (i == 3 && argv[i][0] != '-')
            options.baud = std::atoi(argv[i]); // the older positional form
        else
            return false;
    }
    return true;
}

bool ReadMap(const char* path, modbus_mapping_t* mapping) {
    std::ifstream rows(path);
    if (!rows)
        return false;
    std::string row;
    while (std::getline(rows, row)) {
        const std::size_t comma = row.find(',');
        if (comma == std::string::npos)
            continue;
        const long address = std::strtol(row.c_str(), nullptr, 0);
        if (address >= 0 && address < kEntries)
            mapping->tab_registers[address] = uint16_t(std::strtol(row.c_str() + comma + 1, nullptr, 0));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool rtu = argc >= 3 && std::strcmp(argv[1], "rtu") == 0;
    Options options;
    if (argc < 2 || (std::strcmp(argv[1], "rtu") == 0 && argc < 3) ||
        !ReadOptions(argc, argv, rtu ? 3 : 2, options)) {
        std::fprintf(stderr, "usage: mbslave rtu DEVICE [BAUD] [--station N] [--baud B] [--parity N|E|O] "
                             "[--stop 1|2] [--map FILE] | mbslave tcp [--map FILE]\n");
        return 2;
    }
    std::unique_ptr<modbus_mapping_t, MappingFree> mapping(
        modbus_mapping_new(kEntries, kEntries, kEntries, kEntries));
    for (int i = 0; i < kEntries; ++i) {
        mapping->tab_registers[i] = uint16_t(i);
        mapping->tab_input_registers[i] = uint16_t(i);
        mapping->tab_bits[i] = uint8_t(i % 2);
        mapping->tab_input_bits[i] = uint8_t(i % 2);
    }
    if (options.map && !ReadMap(options.map, mapping.get())) {
        std::fprintf(stderr, "mbslave: cannot read %s\n", options.map);
        return 1;
    }

    if (rtu) {
        std::unique_ptr<modbus_t, ContextFree> ctx(
            modbus_new_rtu(argv[2], options.baud, options.parity, 8, options.stop));
        if (!ctx || modbus_set_slave(ctx.get(), options.station) != 0 || modbus_connect(ctx.get()) != 0) {
            std::fprintf(stderr, "mbslave: %s\n", modbus_strerror(errno));
            return 1;
        }
        std::printf("ready 0\n");
        std::fflush(stdout);
        for (;;)
            Serve(ctx.get(), mapping.get());
    }

    std::unique_ptr<modbus_t, ContextFree> ctx(modbus_new_tcp("127.0.0.1", 0));
    const int server = ctx ? modbus_tcp_listen(ctx.get(), 1) : -1;
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    if (server < 0 || getsockname(server, reinterpret_cast<sockaddr*>(&bound), &size) != 0) {
        std::fprintf(stderr, "mbslave: %s\n", modbus_strerror(errno));
        return 1;
    }
    std::printf("ready %d\n", ntohs(bound.sin_port));
    std::fflush(stdout);
    for (;;) {
        int socket = server;
        if (modbus_tcp_accept(ctx.get(), &socket) < 0)
            return 1;
        Serve(ctx.get(), mapping.get());
        close(modbus_get_socket(ctx.get()));
    }
}
