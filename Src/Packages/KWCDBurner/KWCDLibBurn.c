#include "KWCDLibBurn.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <libburn/libburn.h>
#include <libisoburn/libisoburn.h>

struct kw_burn_drive {
  char address[4096];
  struct burn_drive_info* infos;
  struct burn_drive* drive;
  char product[64];
};

struct kw_burn_job {
  struct burn_disc* disc;
  struct burn_source* source; /* a file job's own source */
  long long blocks;
  int is_image;
};

static void last_message(char* error, int size, const char* fallback) {
  if (!error || size <= 0) return;
  int code = 0, os_errno = 0;
  char text[BURN_MSGS_MESSAGE_LEN] = {0}, severity[80] = {0};
  char found = 0;
  /* The newest message of at least SORRY severity says what went wrong. */
  while (burn_msgs_obtain("SORRY", &code, text, &os_errno, severity) > 0) found = 1;
  snprintf(error, (size_t)size, "%s", found ? text : fallback);
}

static pthread_once_t once = PTHREAD_ONCE_INIT;
static int started = 0;
static char start_error[1024];

static void start_libraries(void) {
  started = isoburn_initialize(start_error, 0) != 0;
  if (!started) return;
  /* Messages are collected by last_message, never printed. */
  burn_msgs_set_severities("ALL", "NEVER", "KWCDBurner: ");
  iso_set_msgs_severities("NEVER", "NEVER", "KWCDBurner: ");
}

int kw_burn_initialize(char* error, int size) {
  pthread_once(&once, start_libraries);
  if (!started && error) snprintf(error, (size_t)size, "%s", start_error);
  return started;
}

static int grab(kw_burn_drive* d, int load) {
  char adr[4096];
  snprintf(adr, sizeof adr, "%s", d->address);
  if (isoburn_drive_aquire(&d->infos, adr, load ? 1 : 0) <= 0 || !d->infos) return 0;
  d->drive = d->infos[0].drive;
  snprintf(d->product, sizeof d->product, "%s", d->infos[0].product);
  return 1;
}

static void ungrab(kw_burn_drive* d, int eject) {
  if (d->drive) isoburn_drive_release(d->drive, eject);
  if (d->infos) burn_drive_info_free(d->infos);
  d->drive = NULL;
  d->infos = NULL;
}

kw_burn_drive* kw_burn_open(const char* address, int load, char* error, int size) {
  if (!kw_burn_initialize(error, size)) return NULL;
  kw_burn_drive* d = calloc(1, sizeof *d);
  if (!d) return NULL;
  snprintf(d->address, sizeof d->address, "%s", address);
  if (!grab(d, load)) {
    last_message(error, size, "Cannot open the drive");
    free(d);
    return NULL;
  }
  return d;
}

void kw_burn_close(kw_burn_drive* drive, int eject) {
  if (!drive) return;
  ungrab(drive, eject);
  free(drive);
}

const char* kw_burn_product(const kw_burn_drive* drive) { return drive->product; }

int kw_burn_profile(kw_burn_drive* drive) {
  int profile = 0;
  char name[80];
  if (burn_disc_get_profile(drive->drive, &profile, name) <= 0) return 0;
  return profile;
}

int kw_burn_media_writable(kw_burn_drive* drive) {
  enum burn_disc_status status = isoburn_disc_get_status(drive->drive);
  return status == BURN_DISC_BLANK || status == BURN_DISC_APPENDABLE;
}

int kw_burn_media_blank(kw_burn_drive* drive) { return isoburn_disc_get_status(drive->drive) == BURN_DISC_BLANK; }

int kw_burn_can_write(kw_burn_drive* drive) { return drive->infos[0].write_dvdr || drive->infos[0].write_cdr ||
                                                     drive->infos[0].write_cdrw || drive->infos[0].write_dvdram ||
                                                     burn_drive_get_drive_role(drive->drive) != 1; }

int kw_burn_eject(kw_burn_drive* drive, char* error, int size) {
  if (burn_drive_get_drive_role(drive->drive) != 1) {
    snprintf(error, (size_t)size, "%s", "The drive has no tray");
    return 0;
  }
  ungrab(drive, 1);
  if (!grab(drive, 0)) {
    last_message(error, size, "Cannot open the drive again after the eject");
    return 0;
  }
  return 1;
}

int kw_burn_load(kw_burn_drive* drive, char* error, int size) {
  if (burn_drive_get_drive_role(drive->drive) != 1) return 1;
  ungrab(drive, 0);
  if (!grab(drive, 1)) {
    last_message(error, size, "Cannot load the drive");
    return 0;
  }
  return 1;
}

IsoImage* kw_burn_read_image(kw_burn_drive* drive, int import_session, char* error, int size) {
  struct isoburn_read_opts* opts = NULL;
  if (isoburn_ropt_new(&opts, 0) <= 0) {
    last_message(error, size, "Cannot create read options");
    return NULL;
  }
  isoburn_ropt_set_extensions(opts, isoburn_ropt_noiso1999 | isoburn_ropt_noaaip | isoburn_ropt_noacl |
                                        isoburn_ropt_noea | (import_session ? 0 : isoburn_ropt_pretend_blank));
  IsoImage* image = NULL;
  int r = isoburn_read_image(drive->drive, opts, &image);
  isoburn_ropt_destroy(&opts, 0);
  if (r <= 0) {
    last_message(error, size, "Cannot read the previous session");
    return NULL;
  }
  return image;
}

static long long disc_blocks(struct burn_disc* disc) {
  int sessions = 0, tracks = 0;
  struct burn_session** s = burn_disc_get_sessions(disc, &sessions);
  if (sessions < 1) return 0;
  struct burn_track** t = burn_session_get_tracks(s[sessions - 1], &tracks);
  return tracks < 1 ? 0 : burn_track_get_sectors(t[tracks - 1]);
}

kw_burn_job* kw_burn_prepare_image(kw_burn_drive* drive, IsoImage* image, int joliet, char* error, int size) {
  (void)image; /* isoburn keeps the image it read for the drive */
  struct isoburn_imgen_opts* opts = NULL;
  if (isoburn_igopt_new(&opts, 0) <= 0) {
    last_message(error, size, "Cannot create image options");
    return NULL;
  }
  isoburn_igopt_set_level(opts, 2);
  isoburn_igopt_set_extensions(opts, joliet ? isoburn_igopt_joliet : 0);
  kw_burn_job* job = calloc(1, sizeof *job);
  if (!job || isoburn_prepare_disc(drive->drive, &job->disc, opts) <= 0) {
    last_message(error, size, "Cannot prepare the session");
    isoburn_igopt_destroy(&opts, 0);
    free(job);
    return NULL;
  }
  isoburn_igopt_destroy(&opts, 0);
  job->is_image = 1;
  job->blocks = disc_blocks(job->disc);
  return job;
}

kw_burn_job* kw_burn_prepare_file(kw_burn_drive* drive, int fd, long long bytes, char* error, int size) {
  (void)drive;
  kw_burn_job* job = calloc(1, sizeof *job);
  if (!job) return NULL;
  job->source = burn_fd_source_new(fd, -1, (off_t)bytes);
  if (!job->source) {
    last_message(error, size, "Cannot read the image file");
    free(job);
    return NULL;
  }
  job->disc = burn_disc_create();
  struct burn_session* session = burn_session_create();
  struct burn_track* track = burn_track_create();
  burn_track_define_data(track, 0, 0, 0, BURN_MODE1);
  burn_track_set_source(track, job->source);
  burn_session_add_track(session, track, BURN_POS_END);
  burn_disc_add_session(job->disc, session, BURN_POS_END);
  burn_track_free(track);
  burn_session_free(session);
  job->blocks = (bytes + 2047) / 2048;
  return job;
}

long long kw_burn_job_blocks(kw_burn_job* job) { return job->blocks; }

int kw_burn_start(kw_burn_drive* drive, kw_burn_job* job, int close_disc, char* error, int size) {
  struct burn_write_opts* opts = burn_write_opts_new(drive->drive);
  if (!opts) {
    last_message(error, size, "Cannot create write options");
    return 0;
  }
  burn_write_opts_set_perform_opc(opts, 0);
  burn_write_opts_set_multi(opts, !close_disc);
  char reasons[BURN_REASONS_LEN];
  /* Overwritable media and files know no sessions of their own: libisoburn emulates them for
     images, and a whole image file is written without one. */
  if (burn_write_opts_auto_write_type(opts, job->disc, reasons, 0) == BURN_WRITE_NONE && !close_disc) {
    burn_write_opts_set_multi(opts, 0);
    burn_write_opts_auto_write_type(opts, job->disc, reasons, 0);
  }
  if (job->is_image) isoburn_disc_write(opts, job->disc);
  else burn_disc_write(opts, job->disc);
  burn_write_opts_free(opts);
  return 1;
}

int kw_burn_busy(kw_burn_drive* drive, int* phase, long long* sector, long long* sectors) {
  struct burn_progress progress;
  memset(&progress, 0, sizeof progress);
  enum burn_drive_status status = burn_drive_get_status(drive->drive, &progress);
  if (phase) *phase = (int)status;
  if (sector) *sector = progress.sector;
  if (sectors) *sectors = progress.sectors;
  return status != BURN_DRIVE_IDLE;
}

void kw_burn_cancel(kw_burn_drive* drive) { burn_drive_cancel(drive->drive); }

int kw_burn_finish(kw_burn_drive* drive, kw_burn_job* job, char* error, int size) {
  if (!burn_drive_wrote_well(drive->drive)) {
    last_message(error, size, "The drive did not write the session");
    return 0;
  }
  if (job->is_image && isoburn_activate_session(drive->drive) <= 0) {
    last_message(error, size, "Cannot make the new session current");
    return 0;
  }
  return 1;
}

void kw_burn_job_free(kw_burn_job* job) {
  if (!job) return;
  if (job->disc) burn_disc_free(job->disc);
  if (job->source) burn_source_free(job->source);
  free(job);
}

int kw_burn_start_erase(kw_burn_drive* drive, int fast, char* error, int size) {
  if (!burn_disc_erasable(drive->drive)) {
    last_message(error, size, "The medium cannot be erased");
    return 0;
  }
  burn_disc_erase(drive->drive, fast);
  return 1;
}
