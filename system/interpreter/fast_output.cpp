/*
 * Gathers bytes and decimal numbers in one shared block. A block filled exactly stays there until
 * the next byte needs room or a caller flushes. Whatever is left when output stops needs a last
 * flush.
 */
#include "system/interpreter/fast_output.h"

#include <string.h>

#include "platform/run_control.h"

char fastOutput[FAST_OUTPUT_BLOCK];
s32 fastOutputUsed = 0;

void fastOutputFlush(void) {
    if (fastOutputUsed == 0) return;
    aptRunWriteOutput(fastOutput, (size_t)fastOutputUsed);
    fastOutputUsed = 0;
}

void fastOutputBytes(char byte, s32 count) {
    while (count > 0) {
        if (fastOutputUsed == FAST_OUTPUT_BLOCK) fastOutputFlush();
        s32 room = FAST_OUTPUT_BLOCK - fastOutputUsed;
        s32 now = count < room ? count : room;
        memset(fastOutput + fastOutputUsed, (unsigned char)byte, (size_t)now);
        fastOutputUsed += now;
        count -= now;
    }
}

enum { LONGEST_DECIMAL = 11 }; // "-2147483648"

// The value in decimal into `text`, which has room for LONGEST_DECIMAL bytes; returns its length.
static int formatDecimal(s32 value, char* text) {
    char digits[LONGEST_DECIMAL];
    int count = 0;
    // Negated as unsigned, since -2147483648 has no positive s32: it gives 2147483648.
    u32 magnitude = value < 0 ? 0u - (u32)value : (u32)value;
    // Runs at least once, so 0 gives one digit; digits come lowest first and are turned round
    // below.
    do {
        digits[count++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    int length = 0;
    if (value < 0) text[length++] = '-';
    while (count)
        text[length++] = digits[--count];
    return length;
}

void fastOutputDecimals(s32 value, s32 count) {
    char text[LONGEST_DECIMAL];
    int length = formatDecimal(value, text);
    for (; count > 0; count--) {
        if (fastOutputUsed <= FAST_OUTPUT_BLOCK - length) { // the usual case: no check a byte
            memcpy(fastOutput + fastOutputUsed, text, (size_t)length);
            fastOutputUsed += length;
            continue;
        }
        // With 3 bytes left, -123 puts "-12" in this block and "3" opens the next.
        for (int i = 0; i < length; i++) // the block fills inside the number
            fastOutputByte(text[i]);
    }
}
