; A DOS stand-in for the KELTO assembler, for the tests that run it under DOSBox.
; Command line: SOURCE [TARGET] [SWITCHES]. It prints messages in KELTO's shape: two lead-in
; bytes, one line "SOURCE(LINE): Error: 21h  Symbol not defined" for every source line that
; holds the marker @error, an empty line and the three summary lines. With no marker it writes
; a small program to TARGET (or to SOURCE with the extension COM) and ends with errorlevel 0;
; otherwise it ends with errorlevel 1. "/s" only checks. The program it writes creates RAN.TXT
; in its current folder, so a test can see that it ran.
; Built with: nasm -f bin -o KELTO.EXE standin_kelto.asm (DOS runs a file without an MZ
; header as a .COM image, whatever its extension).

        org     100h

start:
        cld
        ; Split the command tail (PSP 80h: length, 81h: text) into words.
        mov     si, 81h
        xor     ch, ch
        mov     cl, [80h]
        mov     bx, si
        add     bx, cx                  ; bx: end of the tail
        mov     di, source_name
        call    next_word
        mov     di, target_name
        call    next_word
        mov     di, switch_text
        call    next_word
        mov     si, switch_text
        call    check_switches
        cmp     byte [target_name], '/'
        jne     .words
        ; With no target, the second word is already the switches.
        mov     si, target_name
        call    check_switches
        mov     byte [target_name], 0
.words:

        call    print_crlf              ; the two lead-in bytes

        cmp     byte [source_name], 0
        je      no_source
        mov     ax, 3D00h               ; open the source for reading
        mov     dx, source_name
        int     21h
        jc      no_source
        mov     [handle], ax
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, buffer_size
        mov     dx, buffer
        int     21h
        jc      no_source
        mov     [source_length], ax
        mov     bx, [handle]
        mov     ah, 3Eh
        int     21h

        ; Every line that holds the marker gives one message.
        mov     si, buffer
        mov     word [line], 1
scan:
        mov     ax, si
        sub     ax, buffer
        cmp     ax, [source_length]
        jae     scanned
        cmp     byte [si], 10
        jne     .marker
        inc     word [line]
        jmp     .next
.marker:
        push    si
        mov     di, marker
        mov     cx, marker_length
        repe    cmpsb
        pop     si
        jne     .next
        call    report_error
.next:
        inc     si
        jmp     scan

scanned:
        call    print_summary
        cmp     word [errors], 0
        jne     failed
        cmp     byte [check_only], 0
        jne     done
        call    write_program
done:
        mov     ax, 4C00h
        int     21h
failed:
        mov     ax, 4C01h
        int     21h

no_source:
        mov     word [line], 0
        call    report_error
        call    print_summary
        jmp     failed

; Copies the next blank-separated word from si (ending at bx) to di, ended by a zero byte.
next_word:
.skip:
        cmp     si, bx
        jae     .end
        cmp     byte [si], ' '
        ja      .copy
        inc     si
        jmp     .skip
.copy:
        cmp     si, bx
        jae     .end
        mov     al, [si]
        cmp     al, ' '
        jbe     .end
        mov     [di], al
        inc     di
        inc     si
        jmp     .copy
.end:
        mov     byte [di], 0
        ret

; Sets check_only when the switch string at si holds "/s" or "/S".
check_switches:
.loop:
        lodsb
        or      al, al
        jz      .end
        cmp     al, '/'
        jne     .loop
        mov     al, [si]
        or      al, 20h
        cmp     al, 's'
        jne     .loop
        mov     byte [check_only], 1
        jmp     .loop
.end:
        ret

; Prints "SOURCE(LINE): Error: 21h  Symbol not defined" and counts it.
report_error:
        push    si
        mov     dx, source_name
        call    print_text
        mov     dx, open_paren
        mov     cx, 1
        call    print
        mov     ax, [line]
        call    print_number
        mov     dx, error_text
        mov     cx, error_text_length
        call    print
        inc     word [errors]
        pop     si
        ret

print_summary:
        call    print_crlf
        mov     dx, summary_free
        mov     cx, summary_free_length
        call    print
        mov     dx, summary_errors
        mov     cx, summary_errors_length
        call    print
        mov     ax, [errors]
        call    print_number
        call    print_crlf
        mov     dx, summary_diagnostics
        mov     cx, summary_diagnostics_length
        call    print
        ret

; Writes the program to the target, or to the source name with the extension COM.
write_program:
        mov     dx, target_name
        cmp     byte [target_name], 0
        jne     .create
        mov     si, source_name
        mov     di, target_name
        xor     bx, bx                  ; bx: where the extension's dot was copied
.copy:
        lodsb
        stosb
        cmp     al, '.'
        jne     .separator
        mov     bx, di
        dec     bx
.separator:
        cmp     al, '\'
        jne     .more
        xor     bx, bx
.more:
        or      al, al
        jnz     .copy
        or      bx, bx
        jnz     .extension
        mov     bx, di
        dec     bx
.extension:
        mov     di, bx
        mov     si, com_extension
        mov     cx, com_extension_length
        rep     movsb
        mov     dx, target_name
.create:
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      .end
        mov     bx, ax
        mov     ah, 40h
        mov     cx, payload_end - payload
        mov     dx, payload
        int     21h
        mov     ah, 3Eh
        int     21h
.end:
        ret

; Prints the zero-ended text at dx.
print_text:
        mov     di, dx
        xor     al, al
        mov     cx, 0FFFFh
        repne   scasb
        mov     cx, di
        sub     cx, dx
        dec     cx
        ; fall through

; Writes cx bytes at dx to standard output.
print:
        mov     bx, 1
        mov     ah, 40h
        int     21h
        ret

print_crlf:
        mov     dx, crlf
        mov     cx, 2
        jmp     print

; Prints ax in decimal.
print_number:
        mov     di, number_end
        mov     cx, 10
.digit:
        xor     dx, dx
        div     cx
        add     dl, '0'
        dec     di
        mov     [di], dl
        or      ax, ax
        jnz     .digit
        mov     dx, di
        mov     cx, number_end
        sub     cx, di
        jmp     print

; The program written on a clean run, position-independent for its load address 100h.
payload:
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, ran_name - payload + 100h
        int     21h
        jc      .end
        mov     bx, ax
        mov     ah, 40h
        mov     cx, ran_text_length
        mov     dx, ran_text - payload + 100h
        int     21h
        mov     ah, 3Eh
        int     21h
.end:
        mov     ax, 4C00h
        int     21h
ran_name        db      'RAN.TXT', 0
ran_text        db      'the program ran', 13, 10
ran_text_length equ     $ - ran_text
payload_end:

marker          db      '@error'
marker_length   equ     $ - marker
open_paren      db      '('
error_text      db      '): Error: 21h  Symbol not defined', 13, 10
error_text_length equ   $ - error_text
summary_free    db      'Symbol space free: 1000', 13, 10
summary_free_length equ $ - summary_free
summary_errors  db      'Total errors: '
summary_errors_length equ $ - summary_errors
summary_diagnostics db  'Total diagnostics: 0', 13, 10
summary_diagnostics_length equ $ - summary_diagnostics
com_extension   db      '.COM', 0
com_extension_length equ $ - com_extension
crlf            db      13, 10

check_only      db      0
errors          dw      0
line            dw      0
handle          dw      0
source_length   dw      0
number          times 6 db 0
number_end:
source_name     times 128 db 0
target_name     times 128 db 0
switch_text     times 128 db 0

buffer_size     equ     32768
buffer:
