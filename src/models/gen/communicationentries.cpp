// Communication: serial, Modbus, TCP and UDP, CAN, extension bus and checksum instructions.

#include "functionblocks.h"

#include <string>

namespace modelgen {

namespace {

// Keyed operand descriptions of this family (config/lang).
constexpr const char* kDescPort = "60230";
constexpr const char* kDescSendBuffer = "60231";
constexpr const char* kDescReceiveBuffer = "60232";
constexpr const char* kDescByteCount = "60233";
constexpr const char* kDescStation = "60234";
constexpr const char* kDescFunction = "60235";
constexpr const char* kDescSlaveAddress = "60236";
constexpr const char* kDescQuantity = "60237";
constexpr const char* kDescLocalData = "60238";
constexpr const char* kDescRequestTable = "60239";
constexpr const char* kDescCanId = "60240";
constexpr const char* kDescData = "60241";
constexpr const char* kDescDataLength = "60242";
constexpr const char* kDescNode = "60243";
constexpr const char* kDescNmtCommand = "60244";
constexpr const char* kDescObjectIndex = "60245";
constexpr const char* kDescSubindex = "60246";
constexpr const char* kDescModule = "60247";
constexpr const char* kDescModuleRegister = "60248";
constexpr const char* kDescChecksum = "60249";
constexpr const char* kDescReceivedLength = "60250";

// Frames and buffers lie in registers, one byte or one value per register.
constexpr const char* kBuffer = "D R";

InstructionOperand Port() {
    return Op(kDescPort, kInt, kRead, "K", kNone);
}
InstructionOperand Number(const char* desc) {
    return Op(desc, kInt, kRead, kCount);
}

void AddSerial(std::vector<InstructionEntry>& out) {
    for (const char* name : {"XMT", "XMTF"})
        out.push_back(
            Box(name, 2, {Port(), Op(kDescSendBuffer, kWord, kRead, kBuffer), Number(kDescByteCount)}));
    for (const char* name : {"RCV", "RCVF"})
        out.push_back(
            Box(name, 2, {Port(), Op(kDescReceiveBuffer, kWord, kWrite, kBuffer), Number(kDescByteCount)}));

    // The local data are read for the writing functions and written by the reading ones: coils and
    // inputs in bit elements, registers in word elements.
    const InstructionOperand local = Op(kDescLocalData, kBitsOrWords, kReadWrite, kRange);
    // A request table holds station, function, slave address and quantity in consecutive registers.
    out.push_back(Box("MODBUS", kClassModbus, {Port(), Op(kDescRequestTable, kWord, kRead, kBuffer), local}));
    // The function code is one of a fixed list, chosen as a constant.
    for (const char* name : {"MODRW", "MODRWF"})
        out.push_back(Box(name, kClassModbus,
                          {Port(), Number(kDescStation), Op(kDescFunction, kInt, kRead, "K", kNone),
                           Op(kDescSlaveAddress, kWord, kRead, kCount), Number(kDescQuantity), local}));

    for (const char* name : {"CCITT", "CRC16", "LRC"})
        out.push_back(Box(name, 2,
                          {Op(kDescSource, kWord, kRead, kBlockRead), Number(kDescByteCount),
                           Op(kDescChecksum, kWord, kWrite, kWordWrite)}));
}

void AddCan(std::vector<InstructionEntry>& out) {
    const InstructionOperand id = Op(kDescCanId, kDWord, kRead, kDWordRead);
    out.push_back(
        Box("CANXMT", kClassCanXmt, {id, Op(kDescData, kWord, kRead, kBuffer), Number(kDescDataLength)}));
    out.push_back(
        Box("CANRCV", 2,
            {id, Op(kDescData, kWord, kWrite, kBuffer), Op(kDescReceivedLength, kInt, kWrite, kWordWrite)}));
    out.push_back(Box("CANNMT", 2, {Number(kDescNode), Number(kDescNmtCommand)}));
    // Expedited SDO transfers of up to four bytes.
    const InstructionOperand index = Op(kDescObjectIndex, kWord, kRead, kCount);
    out.push_back(Box("CANSDORD", 2,
                      {Number(kDescNode), index, Number(kDescSubindex),
                       Op(kDescData, kDWord, kWrite, kBuffer), Number(kDescDataLength)}));
    out.push_back(Box("CANSDOWR", 2,
                      {Number(kDescNode), index, Number(kDescSubindex),
                       Op(kDescData, kDWord, kRead, kDWordRead), Number(kDescDataLength)}));
}

// Registers of an extension module, in word, double-word and real forms.
void AddExtensionBus(std::vector<InstructionEntry>& out) {
    const struct {
        const char* suffix;
        long long dataType;
    } forms[] = {{"", kWord}, {"_D", kDWord}, {"_R", kReal}};
    for (const auto& form : forms) {
        const auto add = [&](const char* base, long long ioType) {
            out.push_back(Box((std::string(base) + form.suffix).c_str(), 2,
                              {Number(kDescModule), Number(kDescModuleRegister),
                               Op(kDescData, form.dataType, ioType, kBuffer), Number(kDescQuantity)}));
        };
        add("EXP_WRITE", kRead);
        add("EXP_READ", kWrite);
    }
}

// Buffers are registers the block reads or fills and must be given.
InstructionOperand Buffer(const char* name, long long ioType) {
    return {nullptr, name, 0, kWord, ioType, "D R W", kNone};
}

// The network blocks close on Done, Busy, Error and ErrorID.
void AddNetworkBlock(std::vector<InstructionEntry>& out, const char* spec, int insType, Pins pins) {
    AddBlock(out, spec, insType, Block(std::move(pins), {}, Status("Done", Aborts::kNo)));
}

// Sockets by their ID, addresses as 32-bit values with the first octet highest.
void AddNetwork(std::vector<InstructionEntry>& out) {
    const auto add = [&out](const char* spec, Pins pins) {
        AddNetworkBlock(out, spec, kClassNetwork, std::move(pins));
    };
    const InstructionOperand id = Input("ID", kInt);
    add("TCP_Listen", {Input("LocalPort", kInt), Output("ID", kInt)});
    add("TCP_Accept", {Input("ListenID", kInt), Output("ID", kInt), Output("RemoteIP", kDWord),
                       Output("RemotePort", kInt)});
    add("TCP_Connect",
        {Input("RemoteIP", kDWord), Input("RemotePort", kInt), Input("LocalPort", kInt), Output("ID", kInt)});
    add("TCP_Close", {id});
    add("TCP_Send", {id, Buffer("Data", kRead), Input("Length", kInt)});
    add("TCP_Receive", {id, Input("MaxLength", kInt), Buffer("Data", kWrite), Output("Length", kInt)});
    add("UDP_Bind", {Input("LocalPort", kInt), Output("ID", kInt)});
    add("UDP_Send", {id, Input("RemoteIP", kDWord), Input("RemotePort", kInt), Buffer("Data", kRead),
                     Input("Length", kInt)});
    add("UDP_Receive", {id, Input("MaxLength", kInt), Buffer("Data", kWrite), Output("Length", kInt),
                        Output("RemoteIP", kDWord), Output("RemotePort", kInt)});
    // A Modbus TCP request over a connection that TCP_Connect opened; Data is read or filled by function.
    constexpr int kClassModbusClient = 2817;
    AddNetworkBlock(out, "MB_Client", kClassModbusClient,
                    {id, Input("UnitID", kInt), Input("Function", kInt), Input("Address", kWord),
                     Input("Quantity", kInt), Buffer("Data", kReadWrite)});
}

} // namespace

void AddCommunication(std::vector<InstructionEntry>& out) {
    AddSerial(out);
    AddCan(out);
    AddExtensionBus(out);
    AddNetwork(out);
}

} // namespace modelgen
