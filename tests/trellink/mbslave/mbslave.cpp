// An independent Modbus slave for the master's tests: libmodbus serving holding registers 0 to 6999, each
// holding its own address. "mbslave rtu DEVICE [BAUD]" answers as station 1 at 19200 (or BAUD) 8E1 on a
// serial device; "mbslave tcp" listens on a free loopback port. Prints "ready PORT" once it serves.
#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kRegisters = 7000;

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

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "rtu") == 0 && argc < 3)) {
        std::fprintf(stderr, "usage: mbslave rtu DEVICE [BAUD] | mbslave tcp\n");
        return 2;
    }
    std::unique_ptr<modbus_mapping_t, MappingFree> mapping(modbus_mapping_new(0, 0, kRegisters, 0));
    for (int i = 0; i < kRegisters; ++i)
        mapping->tab_registers[i] = uint16_t(i);

    if (std::strcmp(argv[1], "rtu") == 0) {
        const int baud = argc > 3 ? std::atoi(argv[3]) : 19200;
        std::unique_ptr<modbus_t, ContextFree> ctx(modbus_new_rtu(argv[2], baud, 'E', 8, 1));
        if (!ctx || modbus_set_slave(ctx.get(), 1) != 0 || modbus_connect(ctx.get()) != 0) {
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
