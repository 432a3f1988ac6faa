// The few calls of the WebAssembly system interface that the page's modules
// make, over a folder held in memory: the run's folder is "/", its files are
// byte arrays, standard input is empty and standard output and error are
// collected. Each run gets a fresh instance of the compiled module, as a
// process gets a fresh address space, so a run that ends in the middle of
// its work (proc_exit, or an exception no one catches) leaves nothing behind.
"use strict";

const wasi_errno = {success: 0, badf: 8, exist: 20, inval: 28, isdir: 31, noent: 44,
                    notdir: 54, nosys: 52, spipe: 70};
const wasi_filetype = {character_device: 2, directory: 3, regular_file: 4};
const oflag = {creat: 1, directory: 2, excl: 4, trunc: 8};
const fdflag_append = 1;
const preopen_fd = 3;

// How the module ended: its exit status, as a process's.
class WasiExit extends Error {
  constructor(status) {
    super("exit " + status);
    this.status = status;
  }
}

class GrowingBytes {
  constructor(bytes) {
    this.data = new Uint8Array(Math.max(64, bytes ? bytes.length : 0));
    this.length = 0;
    if (bytes) this.write(0, bytes);
  }
  view() { return this.data.subarray(0, this.length); }
  write(at, bytes) {
    const end = at + bytes.length;
    if (end > this.data.length) {
      const grown = new Uint8Array(Math.max(end, this.data.length * 2));
      grown.set(this.data.subarray(0, this.length));
      this.data = grown;
    }
    if (at > this.length) this.data.fill(0, this.length, at);
    this.data.set(bytes, at);
    this.length = Math.max(this.length, end);
  }
  resize(size) {
    if (size > this.length) this.write(size, new Uint8Array(0));
    else this.length = size;
  }
}

// One run of a command module: `files` maps names in "/" to their bytes;
// run() returns the status, and the folder, standard output and standard
// error afterwards.
class WasiRun {
  constructor(args, files) {
    this.args = args;
    this.files = new Map();
    for (const [name, bytes] of Object.entries(files)) this.files.set(name, new GrowingBytes(bytes));
    this.stdout = new GrowingBytes();
    this.stderr = new GrowingBytes();
    this.fds = new Map();  // fd -> {file, position, append}; a file outlives its name
    this.next_fd = preopen_fd + 1;
    this.memory = null;
  }

  // `more_imports(run)`, when given, adds the page's own imports; they may
  // reach the module's memory as run.memory.
  run(module, more_imports) {
    const imports = {wasi_snapshot_preview1: this.imports(), ...(more_imports ? more_imports(this) : {})};
    const instance = new WebAssembly.Instance(module, imports);
    this.memory = instance.exports.memory;
    let status = 0;
    try {
      instance.exports._start();
    } catch (e) {
      if (!(e instanceof WasiExit)) throw e;
      status = e.status;
    }
    return status;
  }

  file(name) { return this.files.has(name) ? this.files.get(name).view() : null; }

  imports() {
    const self = this;
    const u8 = () => new Uint8Array(self.memory.buffer);
    const dv = () => new DataView(self.memory.buffer);
    const text = (ptr, len) => new TextDecoder().decode(u8().subarray(ptr, ptr + len));
    const put_strings = (strings, pointers, buffer) => {
      let at = buffer;
      strings.forEach((s, i) => {
        const bytes = new TextEncoder().encode(s + "\0");
        dv().setUint32(pointers + 4 * i, at, true);
        u8().set(bytes, at);
        at += bytes.length;
      });
      return wasi_errno.success;
    };
    const sizes = (strings, count_ptr, size_ptr) => {
      dv().setUint32(count_ptr, strings.length, true);
      const size = strings.reduce((n, s) => n + new TextEncoder().encode(s).length + 1, 0);
      dv().setUint32(size_ptr, size, true);
      return wasi_errno.success;
    };
    const iovecs = (ptr, count) => {
      const list = [];
      for (let i = 0; i < count; ++i)
        list.push([dv().getUint32(ptr + 8 * i, true), dv().getUint32(ptr + 8 * i + 4, true)]);
      return list;
    };
    // A name in the folder: wasi-libc hands over the path relative to "/".
    const name_of = (ptr, len) => text(ptr, len).replace(/^\.\/|^\/+/, "");
    const set_filestat = (buf, filetype, size) => {
      u8().fill(0, buf, buf + 64);
      dv().setUint8(buf + 16, filetype);
      dv().setBigUint64(buf + 24, 1n, true);
      dv().setBigUint64(buf + 32, BigInt(size), true);
    };
    const all_rights = 0x1fffffffn;
    return {
      args_sizes_get: (c, s) => sizes(self.args, c, s),
      args_get: (p, b) => put_strings(self.args, p, b),
      environ_sizes_get: (c, s) => sizes([], c, s),
      environ_get: () => wasi_errno.success,
      clock_time_get: (id, precision, out) => {
        dv().setBigUint64(out, BigInt(Math.round(performance.now() * 1e6)), true);
        return wasi_errno.success;
      },
      random_get: (buf, len) => {
        crypto.getRandomValues(u8().subarray(buf, buf + len));
        return wasi_errno.success;
      },
      proc_exit: (status) => { throw new WasiExit(status >>> 0); },
      sched_yield: () => wasi_errno.success,
      poll_oneoff: () => wasi_errno.nosys,
      fd_prestat_get: (fd, buf) => {
        if (fd !== preopen_fd) return wasi_errno.badf;
        dv().setUint8(buf, 0);
        dv().setUint32(buf + 4, 1, true);
        return wasi_errno.success;
      },
      fd_prestat_dir_name: (fd, ptr, len) => {
        if (fd !== preopen_fd) return wasi_errno.badf;
        u8().set(new TextEncoder().encode("/").subarray(0, len), ptr);
        return wasi_errno.success;
      },
      fd_fdstat_get: (fd, buf) => {
        let filetype = wasi_filetype.regular_file;
        if (fd <= 2) filetype = wasi_filetype.character_device;
        else if (fd === preopen_fd) filetype = wasi_filetype.directory;
        else if (!self.fds.has(fd)) return wasi_errno.badf;
        u8().fill(0, buf, buf + 24);
        dv().setUint8(buf, filetype);
        dv().setBigUint64(buf + 8, all_rights, true);
        dv().setBigUint64(buf + 16, all_rights, true);
        return wasi_errno.success;
      },
      fd_fdstat_set_flags: () => wasi_errno.success,
      fd_filestat_get: (fd, buf) => {
        if (fd <= 2) set_filestat(buf, wasi_filetype.character_device, 0);
        else if (fd === preopen_fd) set_filestat(buf, wasi_filetype.directory, 0);
        else if (self.fds.has(fd))
          set_filestat(buf, wasi_filetype.regular_file, self.fds.get(fd).file.length);
        else return wasi_errno.badf;
        return wasi_errno.success;
      },
      path_filestat_get: (fd, flags, ptr, len, buf) => {
        if (fd !== preopen_fd) return wasi_errno.badf;
        const name = name_of(ptr, len);
        if (name === "" || name === ".") set_filestat(buf, wasi_filetype.directory, 0);
        else if (self.files.has(name)) set_filestat(buf, wasi_filetype.regular_file, self.files.get(name).length);
        else return wasi_errno.noent;
        return wasi_errno.success;
      },
      path_open: (fd, dirflags, ptr, len, oflags, rights, inheriting, fdflags, out) => {
        if (fd !== preopen_fd) return wasi_errno.badf;
        const name = name_of(ptr, len);
        if (name === "" || name === ".") return wasi_errno.isdir;
        if (name.includes("/")) return wasi_errno.noent;
        if (self.files.has(name)) {
          if (oflags & oflag.excl) return wasi_errno.exist;
          if (oflags & oflag.trunc) self.files.get(name).resize(0);
        } else {
          if (!(oflags & oflag.creat)) return wasi_errno.noent;
          self.files.set(name, new GrowingBytes());
        }
        if (oflags & oflag.directory) return wasi_errno.notdir;
        const opened = self.next_fd++;
        self.fds.set(opened, {file: self.files.get(name), position: 0,
                              append: (fdflags & fdflag_append) !== 0});
        dv().setUint32(out, opened, true);
        return wasi_errno.success;
      },
      fd_close: (fd) => {
        if (!self.fds.delete(fd)) return fd <= preopen_fd ? wasi_errno.success : wasi_errno.badf;
        return wasi_errno.success;
      },
      fd_read: (fd, iovs, count, out) => {
        let got = 0;
        if (self.fds.has(fd)) {
          const open = self.fds.get(fd);
          const bytes = open.file.view();
          for (const [ptr, len] of iovecs(iovs, count)) {
            const piece = bytes.subarray(open.position, open.position + len);
            u8().set(piece, ptr);
            open.position += piece.length;
            got += piece.length;
            if (piece.length < len) break;
          }
        } else if (fd !== 0) {
          return wasi_errno.badf;
        }
        dv().setUint32(out, got, true);
        return wasi_errno.success;
      },
      fd_write: (fd, iovs, count, out) => {
        let put = 0;
        for (const [ptr, len] of iovecs(iovs, count)) {
          const bytes = u8().slice(ptr, ptr + len);
          if (fd === 1) self.stdout.write(self.stdout.length, bytes);
          else if (fd === 2) self.stderr.write(self.stderr.length, bytes);
          else if (self.fds.has(fd)) {
            const open = self.fds.get(fd);
            const file = open.file;
            if (open.append) open.position = file.length;
            file.write(open.position, bytes);
            open.position += bytes.length;
          } else return wasi_errno.badf;
          put += len;
        }
        dv().setUint32(out, put, true);
        return wasi_errno.success;
      },
      fd_pread: (fd, iovs, count, offset, out) => {
        if (!self.fds.has(fd)) return wasi_errno.badf;
        const bytes = self.fds.get(fd).file.view();
        let at = Number(offset), got = 0;
        for (const [ptr, len] of iovecs(iovs, count)) {
          const piece = bytes.subarray(at, at + len);
          u8().set(piece, ptr);
          at += piece.length;
          got += piece.length;
          if (piece.length < len) break;
        }
        dv().setUint32(out, got, true);
        return wasi_errno.success;
      },
      fd_pwrite: (fd, iovs, count, offset, out) => {
        if (!self.fds.has(fd)) return wasi_errno.badf;
        const file = self.fds.get(fd).file;
        let at = Number(offset), put = 0;
        for (const [ptr, len] of iovecs(iovs, count)) {
          file.write(at, u8().slice(ptr, ptr + len));
          at += len;
          put += len;
        }
        dv().setUint32(out, put, true);
        return wasi_errno.success;
      },
      // The folder holds no links.
      path_readlink: (fd, ptr, len) => {
        if (fd !== preopen_fd) return wasi_errno.badf;
        return self.files.has(name_of(ptr, len)) ? wasi_errno.inval : wasi_errno.noent;
      },
      fd_seek: (fd, offset, whence, out) => {
        if (fd <= 2) return wasi_errno.spipe;
        if (!self.fds.has(fd)) return wasi_errno.badf;
        const open = self.fds.get(fd);
        const base = [0, open.position, open.file.length][whence];
        const position = base + Number(offset);
        if (base === undefined || position < 0) return wasi_errno.inval;
        open.position = position;
        dv().setBigUint64(out, BigInt(position), true);
        return wasi_errno.success;
      },
      fd_tell: (fd, out) => {
        if (!self.fds.has(fd)) return wasi_errno.badf;
        dv().setBigUint64(out, BigInt(self.fds.get(fd).position), true);
        return wasi_errno.success;
      },
      fd_filestat_set_size: (fd, size) => {
        if (!self.fds.has(fd)) return wasi_errno.badf;
        self.fds.get(fd).file.resize(Number(size));
        return wasi_errno.success;
      },
      path_rename: (fd, old_ptr, old_len, new_fd, new_ptr, new_len) => {
        if (fd !== preopen_fd || new_fd !== preopen_fd) return wasi_errno.badf;
        const from = name_of(old_ptr, old_len), to = name_of(new_ptr, new_len);
        if (!self.files.has(from)) return wasi_errno.noent;
        self.files.set(to, self.files.get(from));
        if (from !== to) self.files.delete(from);
        return wasi_errno.success;
      },
      path_unlink_file: (fd, ptr, len) => {
        if (fd !== preopen_fd) return wasi_errno.badf;
        return self.files.delete(name_of(ptr, len)) ? wasi_errno.success : wasi_errno.noent;
      },
      fd_sync: () => wasi_errno.success,
      fd_datasync: () => wasi_errno.success,
    };
  }
}
