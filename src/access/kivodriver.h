/*
 * The C interface of a Kivo bus driver library.
 *
 * A driver library exports these plain C functions by exactly these names; the viewer loads it
 * at run time (environment variable KIVO_DRIVER) and resolves every function by name. All
 * functions are called from one thread only.
 *
 * Conventions: numbers are 32-bit unless noted; group, station, parameter, value and error
 * words are 16-bit unsigned. An error word of 0 means the module gave a valid answer; any other
 * value means it did not (time-out, transfer error, module silent). Handles are 0 to 999 on a
 * successful opening; a negative result of DriverOpenPort is the driver's failure code.
 *
 * Buffers are provided by the caller: text exchange buffers hold KIVO_TEXT_BUFFER_SIZE bytes,
 * enquiry answers KIVO_ENQUIRY_BUFFER_SIZE bytes. Texts are NUL-terminated unless a length is
 * given with them.
 */
#ifndef KIVO_DRIVER_H
#define KIVO_DRIVER_H

#include <stdint.h>

#if defined(_WIN32)
#define KIVO_DRIVER_EXPORT __declspec(dllexport)
#else
#define KIVO_DRIVER_EXPORT __attribute__((visibility("default")))
#endif

#define KIVO_DRIVER_VERSION 3000
#define KIVO_TEXT_BUFFER_SIZE 257
#define KIVO_ENQUIRY_BUFFER_SIZE 256

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the bus on portName ("COM1" to "COM9") at baud bit/s: 0 to 999, or a negative code. */
KIVO_DRIVER_EXPORT int32_t DriverOpenPort(const char *portName, int32_t baud);
KIVO_DRIVER_EXPORT void DriverClosePort(int32_t handle);
/* Answer time-out of later transfers, in milliseconds. */
KIVO_DRIVER_EXPORT void DriverSetTimeOut(int32_t handle, int32_t timeOut);
KIVO_DRIVER_EXPORT int32_t DriverGetTimeOut(int32_t handle);

/* Sends sendLen bytes of sendText (-1: up to its NUL) and receives the answer into
 * receiveBuffer (KIVO_TEXT_BUFFER_SIZE bytes); *receiveLen = bytes received when *error is 0.
 * option is the "numbered" flag (0 or 1). */
KIVO_DRIVER_EXPORT void DriverTextExchange(int32_t handle, uint16_t group, uint16_t station,
                                           const char *sendText, int32_t sendLen,
                                           char *receiveBuffer, int32_t *receiveLen, int32_t option,
                                           uint16_t *error, uint16_t *status2);

/* *value is stored even when *error is not 0. */
KIVO_DRIVER_EXPORT void DriverRamRead(int32_t handle, uint16_t group, uint16_t station,
                                      uint16_t param, uint16_t *value, uint16_t *error);
KIVO_DRIVER_EXPORT void DriverEEPromRead(int32_t handle, uint16_t group, uint16_t station,
                                         uint16_t param, uint16_t *value, uint16_t *error);
KIVO_DRIVER_EXPORT void DriverRamWrite(int32_t handle, uint16_t group, uint16_t station,
                                       uint16_t param, uint16_t value, uint16_t *error);
KIVO_DRIVER_EXPORT void DriverMemoryWrite(int32_t handle, uint16_t group, uint16_t station,
                                          uint16_t param, uint16_t value, uint16_t *error);

/* The two stored texts of a parameter, each into a KIVO_TEXT_BUFFER_SIZE buffer, NUL-terminated. */
KIVO_DRIVER_EXPORT void DriverMemTextExchange(int32_t handle, uint16_t group, uint16_t station,
                                              uint16_t param, char *text1, char *text2,
                                              uint16_t *error);
/* The module's identification into answer (KIVO_ENQUIRY_BUFFER_SIZE bytes), NUL-terminated. */
KIVO_DRIVER_EXPORT void DriverEnquiry(int32_t handle, uint16_t group, uint16_t station,
                                      char *answer, uint16_t *error);

/* KIVO_DRIVER_VERSION for this interface. */
KIVO_DRIVER_EXPORT int32_t DriverVersion(void);
/* Reports a failed opening (code: the negative result of DriverOpenPort; flag: 0). */
KIVO_DRIVER_EXPORT int32_t DriverShowOpenError(int32_t code, int32_t flag);
KIVO_DRIVER_EXPORT void DriverSetRepeats(int32_t handle, int32_t repeats);

/* Raw characters on the port, for the modem dialogue. */
KIVO_DRIVER_EXPORT int32_t DriverSendChar(int32_t handle, int32_t ch);
KIVO_DRIVER_EXPORT int32_t DriverSendString(int32_t handle, const char *data, int32_t len);
/* Non-zero while a received character waits. */
KIVO_DRIVER_EXPORT int32_t DriverCharReceived(int32_t handle);
/* The next received character in the low byte. */
KIVO_DRIVER_EXPORT int32_t DriverGetChar(int32_t handle, int32_t *status);

/* Serial character format; parity 0 none, 1 odd, 2 even. */
KIVO_DRIVER_EXPORT void DriverSetCommFormat(int32_t handle, int32_t baud, int32_t bits,
                                            int32_t parity, int32_t stopCode, int32_t flowCode);
/* The bus's own character format again. */
KIVO_DRIVER_EXPORT void DriverSetBusCommFormat(int32_t handle);

#ifdef __cplusplus
}
#endif

#endif /* KIVO_DRIVER_H */
