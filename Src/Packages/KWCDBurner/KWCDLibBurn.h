#pragma once
/* The package's C layer over libburn and libisoburn. Their headers cannot be used together from
   C++ (libburn declares its types inside a namespace there, libisoburn outside it), so the few
   calls the recorders need live here behind opaque handles. Every routine that can fail fills
   `error` (at most `size` bytes) with the library's last message. */
/* libisofs expects the fixed-width integer types to be declared first. */
#include <stdint.h>
#include <sys/types.h>

/* The C++ side reads libisofs's image stream itself and never includes libburn.h, so it takes
   libisofs's copy of struct burn_source. */
#if defined(__cplusplus) && !defined(LIBISOFS_WITHOUT_LIBBURN)
#define LIBISOFS_WITHOUT_LIBBURN
#endif
#include <libisofs/libisofs.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kw_burn_drive kw_burn_drive;
typedef struct kw_burn_job kw_burn_job;

/* Starts the libraries once per process; 0 when they cannot be started. */
int kw_burn_initialize(char* error, int size);

/* Grabs the drive of a libburn address ("/dev/sr0", "stdio:/path"), loading its tray. */
kw_burn_drive* kw_burn_open(const char* address, int load, char* error, int size);
/* Releases the drive, ejecting its disc when asked. */
void kw_burn_close(kw_burn_drive* drive, int eject);
const char* kw_burn_product(const kw_burn_drive* drive);
/* The MMC profile of the loaded medium (0xffff a stdio file), 0 without a medium. */
int kw_burn_profile(kw_burn_drive* drive);
/* 1 when the medium takes a new session: blank, appendable or overwritable. */
int kw_burn_media_writable(kw_burn_drive* drive);
/* 1 when the medium holds no session (the emulated table of overwritable media included). */
int kw_burn_media_blank(kw_burn_drive* drive);
/* 1 for a drive that can write at all. */
int kw_burn_can_write(kw_burn_drive* drive);
/* 0 when the drive refused. */
int kw_burn_eject(kw_burn_drive* drive, char* error, int size);
int kw_burn_load(kw_burn_drive* drive, char* error, int size);

/* The file-system image of the medium's last session, or an empty image; null on failure. */
IsoImage* kw_burn_read_image(kw_burn_drive* drive, int import_session, char* error, int size);
/* A write job of an image read from the drive, as a new session (ISO level 2; Joliet on request;
   libisofs's MD5 tags with `md5`). */
kw_burn_job* kw_burn_prepare_image(kw_burn_drive* drive, IsoImage* image, int joliet, int md5, char* error, int size);
/* A write job of a whole image file (the descriptor stays the caller's and is read again by a
   verification). */
kw_burn_job* kw_burn_prepare_file(kw_burn_drive* drive, int fd, long long bytes, char* error, int size);
long long kw_burn_job_blocks(kw_burn_job* job);
/* Starts writing in libburn's own thread. */
int kw_burn_start(kw_burn_drive* drive, kw_burn_job* job, int close_disc, char* error, int size);
/* 1 while the drive works; its phase (libburn's drive status) and sectors so far and in all. */
int kw_burn_busy(kw_burn_drive* drive, int* phase, long long* sector, long long* sectors);
void kw_burn_cancel(kw_burn_drive* drive);
/* After the drive went idle: 1 when the job was written whole (and its session made current). */
int kw_burn_finish(kw_burn_drive* drive, kw_burn_job* job, char* error, int size);
void kw_burn_job_free(kw_burn_job* job);
/* Reads back what the finished job wrote. A session with libisofs's MD5 tags is checked against
   them: up to the directory tree's tag, or with `full` up to the session's tag. A whole image file
   without tags is compared with the file. 1 when everything matched (`what` says what was
   checked), else 0 with the reason in `what`. */
int kw_burn_verify(kw_burn_drive* drive, kw_burn_job* job, int full, char* what, int size);
/* Starts blanking (fast) or a full erase. */
int kw_burn_start_erase(kw_burn_drive* drive, int fast, char* error, int size);

#ifdef __cplusplus
}
#endif
