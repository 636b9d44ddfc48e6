/*
 * Opens a recorder, reads the last session of its medium, turns an image or a plain image file
 * into a write job, burns it, checks the result and erases media. The drive handle holds the
 * objects of the current grab; the job handle holds the disc to write and, once the write has
 * begun, its start block. A write follows one order: open, prepare, start, poll busy until it
 * gives 0, finish, verify if wanted, free the job. last_message turns libburn's message queue into
 * the text a failing call hands back.
 */
#include "KWCDLibBurn.h"

#include <pthread.h>
#include <stdio.h>
#include <unistd.h>
#include <stdlib.h>
#include <string.h>

#include <libburn/libburn.h>
#include <libisoburn/libisoburn.h>

/* The address outlives each grab: eject and load release the drive and acquire it again from this
   string, which replaces infos, drive and product while the caller's handle stays the same. */
struct kw_burn_drive {
  char address[4096];
  struct burn_drive_info* infos;
  struct burn_drive* drive;
  char product[64];
};

/* is_image decides which library handles the job: libisoburn for a session built from an image,
   plain libburn for a file. calloc leaves it 0 for a file job and leaves source null for an image
   job. */
struct kw_burn_job {
  struct burn_disc* disc;
  struct burn_source* source; /* a file job's own source */
  long long blocks;
  int is_image;
  int fd;        /* a file job's image file */
  int start_lba; /* where the write began */
};

/* burn_msgs_obtain takes one message off the queue per call and overwrites text, so the loop ends
   with the newest message and an empty queue, and a later failure cannot report an old one.
   Without a usable buffer the queue stays as it was. */
static void last_message(char* error, int size, const char* fallback) {
  if (!error || size <= 0) return;
  int code = 0, os_errno = 0;
  char text[BURN_MSGS_MESSAGE_LEN] = {0}, severity[80] = {0};
  char found = 0;
  /* The newest message of at least SORRY severity says what went wrong. */
  while (burn_msgs_obtain("SORRY", &code, text, &os_errno, severity) > 0) found = 1;
  snprintf(error, (size_t)size, "%s", found ? text : fallback);
}

/* started and start_error are written only inside the once routine, so reading them after
   pthread_once needs no lock. */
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
  /* A failed start is not tried again: later calls return 0 and repeat the text kept in
     start_error. */
  pthread_once(&once, start_libraries);
  if (!started && error) snprintf(error, (size_t)size, "%s", start_error);
  return started;
}

/* The library takes a writable address, hence the local copy. The first entry of the returned
   array describes the drive acquired, and the array is kept until ungrab because kw_burn_can_write
   still reads it. */
static int grab(kw_burn_drive* d, int load) {
  char adr[4096];
  snprintf(adr, sizeof adr, "%s", d->address);
  if (isoburn_drive_aquire(&d->infos, adr, load ? 1 : 0) <= 0 || !d->infos) return 0;
  d->drive = d->infos[0].drive;
  snprintf(d->product, sizeof d->product, "%s", d->infos[0].product);
  return 1;
}

/* Clearing both pointers lets kw_burn_close run after a failed grab in eject or load without
   releasing anything twice. */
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
  /* libisoburn is asked instead of libburn because it looks for an ISO image on overwritable media
     and reports them as blank or appendable accordingly. */
  enum burn_disc_status status = isoburn_disc_get_status(drive->drive);
  return status == BURN_DISC_BLANK || status == BURN_DISC_APPENDABLE;
}

int kw_burn_media_blank(kw_burn_drive* drive) { return isoburn_disc_get_status(drive->drive) == BURN_DISC_BLANK; }

/* Role 1 is a real optical drive, which needs one of the write capabilities; any other role, such
   as a stdio file, passes without them. */
int kw_burn_can_write(kw_burn_drive* drive) { return drive->infos[0].write_dvdr || drive->infos[0].write_cdr ||
                                                     drive->infos[0].write_cdrw || drive->infos[0].write_dvdram ||
                                                     burn_drive_get_drive_role(drive->drive) != 1; }

int kw_burn_eject(kw_burn_drive* drive, char* error, int size) {
  if (burn_drive_get_drive_role(drive->drive) != 1) {
    snprintf(error, (size_t)size, "%s", "The drive has no tray");
    return 0;
  }
  /* The tray opens as part of releasing the drive, so the drive must be given up and grabbed
     again. The second grab passes load 0, as loading would pull the tray back in. */
  ungrab(drive, 1);
  if (!grab(drive, 0)) {
    last_message(error, size, "Cannot open the drive again after the eject");
    return 0;
  }
  return 1;
}

int kw_burn_load(kw_burn_drive* drive, char* error, int size) {
  /* A pseudo-drive has nothing to load, which counts as success here, whereas kw_burn_eject
     refuses it. */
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
  /* pretend_blank makes the library treat the medium as empty, so the same read call yields an
     image without files when no import is wanted. */
  isoburn_ropt_set_extensions(opts, isoburn_ropt_noiso1999 | isoburn_ropt_noaaip | isoburn_ropt_noacl |
                                        isoburn_ropt_noea | (import_session ? 0 : isoburn_ropt_pretend_blank));
  IsoImage* image = NULL;
  int r = isoburn_read_image(drive->drive, opts, &image);
  /* The options serve only the read, so destroying them before the result is checked covers both
     outcomes. */
  isoburn_ropt_destroy(&opts, 0);
  if (r <= 0) {
    last_message(error, size, "Cannot read the previous session");
    return NULL;
  }
  return image;
}

/* Takes the size of the last track of the last session; a disc without a session or track counts
   as 0 blocks. */
static long long disc_blocks(struct burn_disc* disc) {
  int sessions = 0, tracks = 0;
  struct burn_session** s = burn_disc_get_sessions(disc, &sessions);
  if (sessions < 1) return 0;
  struct burn_track** t = burn_session_get_tracks(s[sessions - 1], &tracks);
  return tracks < 1 ? 0 : burn_track_get_sectors(t[tracks - 1]);
}

kw_burn_job* kw_burn_prepare_image(kw_burn_drive* drive, IsoImage* image, int joliet, int md5, char* error, int size) {
  (void)image; /* isoburn keeps the image it read for the drive */
  struct isoburn_imgen_opts* opts = NULL;
  if (isoburn_igopt_new(&opts, 0) <= 0) {
    last_message(error, size, "Cannot create image options");
    return NULL;
  }
  isoburn_igopt_set_level(opts, 2);
  isoburn_igopt_set_extensions(opts, (joliet ? isoburn_igopt_joliet : 0) | (md5 ? isoburn_igopt_session_md5 : 0));
  kw_burn_job* job = calloc(1, sizeof *job);
  /* Works on the image that kw_burn_read_image left with the drive, so that call has to come
     first, and files added to the image since then go into the session. */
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
  job->fd = fd;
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
  /* These objects count their references: the disc now holds the session and the session holds the
     track, so only the local references are dropped here. The job keeps its own reference to the
     source until kw_burn_job_free. */
  burn_track_free(track);
  burn_session_free(session);
  /* Rounds up to whole blocks: 5000 bytes give (5000 + 2047) / 2048 = 3, and 4096 bytes give 2. */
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
  /* Set before the write type is chosen, because the choice depends on whether the disc is to stay
     appendable. */
  burn_write_opts_set_multi(opts, !close_disc);
  char reasons[BURN_REASONS_LEN];
  /* Overwritable media and files know no sessions of their own: libisoburn emulates them for
     images, and a whole image file is written without one. */
  if (burn_write_opts_auto_write_type(opts, job->disc, reasons, 0) == BURN_WRITE_NONE && !close_disc) {
    burn_write_opts_set_multi(opts, 0);
    burn_write_opts_auto_write_type(opts, job->disc, reasons, 0);
  }
  /* The start address is asked before the write, since the next writable address moves on once the
     session is on the disc. It is taken as 0 when the drive names none, and both ways of verifying
     count from it. */
  int lba = 0, nwa = 0;
  if (job->is_image) {
    if (isoburn_disc_track_lba_nwa(drive->drive, opts, 0, &lba, &nwa) <= 0) nwa = 0;
  } else if (burn_disc_track_lba_nwa(drive->drive, opts, 0, &lba, &nwa) <= 0) {
    nwa = 0;
  }
  job->start_lba = nwa;
  /* The write goes on in libburn's thread after this call, so the result 1 says only that it was
     started; kw_burn_busy and kw_burn_finish tell the rest. */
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
  /* On overwritable media the new session counts only after libisoburn has updated the volume
     descriptors at the start of the medium. A file job is written as it stands and skips this. */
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

/* A chunk of 32 blocks makes reads of 64 KiB. kSuperblockSearch limits the search for the first
   tag and is also the slack allowed past the expected end of a session. */
enum { kBlock = 2048, kChunkBlocks = 32, kSuperblockSearch = 64 };

/* Reads the blocks [lba, lba + count) of the medium; 0 when they cannot be read. */
static int read_blocks(kw_burn_drive* drive, long long lba, int count, char* buffer) {
  /* A short read counts as a failure, so a partly filled buffer is not taken for data. Block 16
     with count 2 means 4096 bytes from offset 32768. */
  off_t got = 0;
  return burn_read_data(drive->drive, (off_t)lba * kBlock, buffer, (off_t)count * kBlock, &got, 2) > 0 &&
         got == (off_t)count * kBlock;
}

static const char* tag_name(int type) {
  switch (type) {
  case 1: return "session";
  case 2: return "superblock";
  default: return "directory tree";
  }
}

/* 1: the tags matched; 0: a mismatch or a missing tag (reason in `what`); -1: the session has no
   superblock tag at all. */
static int verify_tags(kw_burn_drive* drive, kw_burn_job* job, int full, char* what, int size) {
  char block[kBlock], md5[16], sum[16];
  int type = 0;
  uint32_t pos = 0, range_start = 0, range_size = 0, next_tag = 0;
  long long lba = job->start_lba;
  int found = 0;
  for (int i = 0; i < kSuperblockSearch && !found; ++i, ++lba) {
    if (!read_blocks(drive, lba, 1, block)) break;
    /* The tag must name its own block. If an image made for block 0 is written from block 1000, a
       tag naming block 18 turns up at block 1018 and is passed over; with no other tag the result
       is -1, and kw_burn_verify compares with the file instead. */
    found = iso_util_decode_md5_tag(block, &type, &pos, &range_start, &range_size, &next_tag, md5, 2) == 1 &&
            pos == (uint32_t)lba;
  }
  if (!found) return -1;
  void* ctx = NULL;
  char* chunk = NULL;
  if (iso_md5_start(&ctx) < 0) {
    snprintf(what, (size_t)size, "%s", "Cannot compute MD5 checksums");
    return 0;
  }
  /* Tags follow in this order; each covers every block from the session start up to itself. */
  const int want[] = {2, 3, 1};
  /* Without full the walk stops in the chunk that holds the directory tree's tag and leaves the
     rest of the session unread. */
  const int tags = full ? 3 : 2;
  int seen = 0, result = 0;
  /* Bounds the walk when a tag is missing: a start of 5000 and 1000 blocks give 6064, so the last
     chunk begins at 6056 and has 8 blocks. */
  const long long end = (long long)range_start + job->blocks + kSuperblockSearch;
  chunk = malloc((size_t)kChunkBlocks * kBlock);
  if (!chunk) goto done;
  for (long long at = range_start; at < end && seen < tags; at += kChunkBlocks) {
    const int count = end - at < kChunkBlocks ? (int)(end - at) : kChunkBlocks;
    if (!read_blocks(drive, at, count, chunk)) {
      snprintf(what, (size_t)size, "The medium cannot be read at block %lld", at);
      goto done;
    }
    for (int b = 0; b < count && seen < tags; ++b) {
      char* data = chunk + (size_t)b * kBlock;
      const long long here = at + b;
      /* Any tag type is accepted here, so one out of order is noticed. A tag naming another block
         is plain data, as when the session contains an ISO image with tags of its own. */
      const int r = iso_util_decode_md5_tag(data, &type, &pos, &range_start, &range_size, &next_tag, md5, 0);
      if (r < 0 || (r == 1 && pos == (uint32_t)here && type != want[seen])) {
        snprintf(what, (size_t)size, "The checksum tag at block %lld is damaged or out of order", here);
        goto done;
      }
      if (r == 1 && pos == (uint32_t)here) {
        void* copy = NULL;
        /* Ending a checksum closes its context, so the sum so far is taken from a clone and the
           running one goes on to the next tag. */
        if (iso_md5_clone(ctx, &copy) < 0 || iso_md5_end(&copy, sum) < 0 || !iso_md5_match(sum, md5)) {
          snprintf(what, (size_t)size, "The MD5 checksum of the %s (blocks %u to %lld) does not match its tag",
                   tag_name(type), range_start, here - 1);
          goto done;
        }
        ++seen;
      }
      /* Tag blocks are added too, but only after their check: a later tag covers the earlier ones,
         and no tag covers itself. */
      iso_md5_compute(ctx, data, kBlock);
    }
  }
  if (seen < tags) {
    snprintf(what, (size_t)size, "The %s checksum tag was not found", tag_name(want[seen]));
    goto done;
  }
  snprintf(what, (size_t)size, "%s", full ? "the MD5 checksums of the whole session match its tags"
                                          : "the MD5 checksums of the volume descriptors and the directory tree match their tags");
  result = 1;
done:
  free(chunk);
  /* Ends the running context only to release it; this sum is not used. */
  if (ctx) iso_md5_end(&ctx, sum);
  return result;
}

/* A whole image file without tags, block for block against what the medium holds now. */
static int compare_with_file(kw_burn_drive* drive, kw_burn_job* job, char* what, int size) {
  /* One allocation holds both buffers, the medium's blocks first and the file's behind them, so a
     single free is enough. */
  char* medium = malloc((size_t)2 * kChunkBlocks * kBlock);
  if (!medium) return 0;
  char* file = medium + (size_t)kChunkBlocks * kBlock;
  int result = 1;
  for (long long at = 0; at < job->blocks && result; at += kChunkBlocks) {
    const int count = job->blocks - at < kChunkBlocks ? (int)(job->blocks - at) : kChunkBlocks;
    /* The file may end inside its last block, and the zeros then stand for the padding on the
       medium. With 5000 bytes the third block has 904 bytes of data and 1144 zeros. */
    memset(file, 0, (size_t)kChunkBlocks * kBlock);
    const ssize_t got = pread(job->fd, file, (size_t)count * kBlock, (off_t)at * kBlock);
    if (got < 0 || !read_blocks(drive, job->start_lba + at, count, medium)) {
      snprintf(what, (size_t)size, "The %s cannot be read at block %lld", got < 0 ? "image file" : "medium", at);
      result = 0;
    }
    for (int b = 0; b < count && result; ++b)
      if (memcmp(medium + (size_t)b * kBlock, file + (size_t)b * kBlock, kBlock) != 0) {
        snprintf(what, (size_t)size, "Block %lld on the medium differs from the image file", at + b);
        result = 0;
      }
  }
  free(medium);
  if (result) snprintf(what, (size_t)size, "%s", "the medium holds the image file byte for byte (the image has no MD5 tags)");
  return result;
}

int kw_burn_verify(kw_burn_drive* drive, kw_burn_job* job, int full, char* what, int size) {
  /* Tags come first, even for an image file, which may carry its own. Only -1, no usable
     superblock tag, leads on to the comparison; a mismatch is final. */
  const int r = verify_tags(drive, job, full, what, size);
  if (r >= 0) return r;
  if (!job->is_image) return compare_with_file(drive, job, what, size);
  snprintf(what, (size_t)size, "%s", "The session written carries no MD5 checksum tags");
  return 0;
}

int kw_burn_start_erase(kw_burn_drive* drive, int fast, char* error, int size) {
  if (!burn_disc_erasable(drive->drive)) {
    last_message(error, size, "The medium cannot be erased");
    return 0;
  }
  /* The erase also runs on in libburn's thread, and the caller waits for it with kw_burn_busy. */
  burn_disc_erase(drive->drive, fast);
  return 1;
}
