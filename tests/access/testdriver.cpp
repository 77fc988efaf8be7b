// A driver library for the library driver's tests: the C interface of kivodriver.h on a fixed
// memory map. Module 0.1 answers (RAM parameter p holds 3 * p, EEPROM parameter p holds p + 7,
// until written); module 1.2 is silent; every other address has no module. Raw characters are
// looped back.

#include "access/kivodriver.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>

namespace {

// answers() accepts only module 0.1, so the silent module 1.2 and addresses without a module both
// get this same code.
constexpr uint16_t NoAnswer = 1;

struct Module
{
    std::map<uint16_t, uint16_t> ram;
    std::map<uint16_t, uint16_t> eeprom;
};

// File-level state shared by every handle and kept for the life of the process: open ports and
// time-outs per handle, one loopback queue for all ports, and the values written to module 0.1.
std::map<int32_t, int32_t> timeOuts;
std::map<int32_t, int32_t> openPorts;
std::deque<char> loopback;
Module answering;

bool answers(uint16_t group, uint16_t station)
{
    return group == 0 && station == 1;
}

// Copies at most size - 1 bytes and always ends with a NUL, so size must be at least 1; longer
// texts are cut.
void copyText(char *buffer, size_t size, const std::string &text)
{
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace

extern "C" {

// Accepts only COM1 to COM9 and maps COMn to handle 40 + n, e.g. COM3 to 43. Other names give -7
// and a port already open gives -8. Each open resets the time-out to 100.
int32_t DriverOpenPort(const char *portName, int32_t)
{
    const std::string name(portName);
    if (name.size() != 4 || name.compare(0, 3, "COM") != 0 || name[3] < '1' || name[3] > '9')
        return -7;
    const int32_t handle = 40 + (name[3] - '0');
    if (openPorts.count(handle))
        return -8;
    openPorts[handle] = 1;
    timeOuts[handle] = 100;
    return handle;
}

void DriverClosePort(int32_t handle)
{
    openPorts.erase(handle);
}

void DriverSetTimeOut(int32_t handle, int32_t timeOut)
{
    timeOuts[handle] = timeOut;
}

// count is checked before indexing, so a query for an unknown handle returns 0 without adding an
// entry.
int32_t DriverGetTimeOut(int32_t handle)
{
    return timeOuts.count(handle) ? timeOuts[handle] : 0;
}

void DriverTextExchange(int32_t, uint16_t group, uint16_t station, const char *sendText,
                        int32_t sendLen, char *receiveBuffer, int32_t *receiveLen, int32_t option,
                        uint16_t *error, uint16_t *status2)
{
    *status2 = option ? 1 : 0;
    if (!answers(group, station)) {
        *error = NoAnswer;
        *receiveLen = 0;
        return;
    }
    // A negative length means sendText ends with a NUL; "ab" with -1 answers "ECHO:ab" with a
    // length of 7. The answer is cut to KIVO_TEXT_BUFFER_SIZE and copied without a NUL.
    const size_t length = sendLen < 0 ? std::strlen(sendText) : size_t(sendLen);
    std::string answer = "ECHO:" + std::string(sendText, length);
    answer.resize(std::min<size_t>(answer.size(), KIVO_TEXT_BUFFER_SIZE));
    std::memcpy(receiveBuffer, answer.data(), answer.size());
    *receiveLen = int32_t(answer.size());
    *error = 0;
}

void DriverRamRead(int32_t, uint16_t group, uint16_t station, uint16_t param, uint16_t *value,
                   uint16_t *error)
{
    *value = 0;
    *error = answers(group, station) ? 0 : NoAnswer;
    // Unwritten parameters read 3 * p in 16 bits, so parameter 30000 reads 90000 - 65536 = 24464.
    if (*error == 0)
        *value = answering.ram.count(param) ? answering.ram[param] : uint16_t(3 * param);
}

void DriverEEPromRead(int32_t, uint16_t group, uint16_t station, uint16_t param, uint16_t *value,
                      uint16_t *error)
{
    *value = 0;
    *error = answers(group, station) ? 0 : NoAnswer;
    // Likewise p + 7 wraps, so parameter 65535 reads 6.
    if (*error == 0)
        *value = answering.eeprom.count(param) ? answering.eeprom[param] : uint16_t(param + 7);
}

void DriverRamWrite(int32_t, uint16_t group, uint16_t station, uint16_t param, uint16_t value,
                    uint16_t *error)
{
    *error = answers(group, station) ? 0 : NoAnswer;
    if (*error == 0)
        answering.ram[param] = value;
}

void DriverMemoryWrite(int32_t, uint16_t group, uint16_t station, uint16_t param, uint16_t value,
                       uint16_t *error)
{
    *error = answers(group, station) ? 0 : NoAnswer;
    if (*error == 0)
        answering.eeprom[param] = value;
}

void DriverMemTextExchange(int32_t, uint16_t group, uint16_t station, uint16_t param, char *text1,
                           char *text2, uint16_t *error)
{
    *error = answers(group, station) ? 0 : NoAnswer;
    // Module 0.1 answers "first p" and "second p", e.g. "first 300"; on error both texts come back
    // empty.
    copyText(text1, KIVO_TEXT_BUFFER_SIZE, *error ? "" : "first " + std::to_string(param));
    copyText(text2, KIVO_TEXT_BUFFER_SIZE, *error ? "" : "second " + std::to_string(param));
}

void DriverEnquiry(int32_t, uint16_t group, uint16_t station, char *answer, uint16_t *error)
{
    *error = answers(group, station) ? 0 : NoAnswer;
    // An over-long answer without its NUL: the caller must not read past the buffer.
    if (*error == 0)
        std::memset(answer, 'M', KIVO_ENQUIRY_BUFFER_SIZE);
}

int32_t DriverVersion(void)
{
    return KIVO_DRIVER_VERSION;
}

// Returns the code it was given and shows nothing.
int32_t DriverShowOpenError(int32_t code, int32_t)
{
    return code;
}

void DriverSetRepeats(int32_t, int32_t) {}

int32_t DriverSendChar(int32_t, int32_t ch)
{
    // Characters from every handle go into the one shared loopback queue that CharReceived and
    // GetChar read.
    loopback.push_back(char(ch));
    return 1;
}

int32_t DriverSendString(int32_t, const char *data, int32_t len)
{
    loopback.insert(loopback.end(), data, data + len);
    return len;
}

int32_t DriverCharReceived(int32_t)
{
    return int32_t(loopback.size());
}

int32_t DriverGetChar(int32_t, int32_t *status)
{
    if (loopback.empty()) {
        *status = 1;
        return 0;
    }
    *status = 0;
    const char ch = loopback.front();
    loopback.pop_front();
    // A character comes back with bit 8 set, e.g. 'A' as 0x141, so even a NUL byte differs from
    // the 0 returned with status 1 on an empty queue.
    return 0x100 | static_cast<unsigned char>(ch);
}

void DriverSetCommFormat(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

void DriverSetBusCommFormat(int32_t) {}

} // extern "C"
