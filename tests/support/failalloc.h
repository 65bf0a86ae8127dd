// An allocator hook that makes the k-th allocation fail, to walk every out-of-memory path.
#pragma once

struct memallocator;

// From now on, count allocations of the library's allocators and fail the k-th (k >= 1).
void failalloc_arm(long k);
// Stop failing; the count stays readable.
void failalloc_disarm();
// Allocations seen since the last arm.
long failalloc_count();
// 1 when the armed failure has happened.
int failalloc_fired();

// From now on, every allocation above `bytes` fails (a machine with that much memory); the
// armed k-th failure, if any, is dropped.
void failalloc_cap(unsigned long long bytes);

// Arms on construction and disarms on destruction.
class failalloc_scope {
 public:
  explicit failalloc_scope(long k) { failalloc_arm(k); }
  ~failalloc_scope() { failalloc_disarm(); }
  failalloc_scope(const failalloc_scope &) = delete;
  failalloc_scope &operator=(const failalloc_scope &) = delete;
};

// Runs op with the k-th allocation failing for k = 1, 2, ... until op completes without the
// failure firing; op returns the status it got. Every failed run must answer `expect`.
// Returns the number of failing runs, or -1 at the first run that answered something else.
template <class Op> long failalloc_walk(Op op, int expect, long limit = 10000) {
  for (long k = 1; k <= limit; ++k) {
    int status;
    {
      failalloc_scope scope(k);
      status = op();
    }
    if (!failalloc_fired()) return k - 1;
    if (status != expect) return -1;
  }
  return -1;
}

// Counts the blocks one allocator hands out and takes back while it lives (its function slots are
// wrapped and restored), so that a walk can tell a failing step that leaks without a sanitizer.
class allocbalance {
 public:
  explicit allocbalance(memallocator *a);
  ~allocbalance();
  allocbalance(const allocbalance &) = delete;
  allocbalance &operator=(const allocbalance &) = delete;
  // Blocks handed out and not yet taken back since the wrapping began.
  long live() const;

 private:
  memallocator *a_;
};

// failalloc_walk with one more rule: every failing run answers 1001 (or -1001, already reported;
// or 0 where the code gets by without the block) and leaves as many blocks of the counted
// allocator live as there were before it. Returns the number of failing runs, or minus the first
// run that broke a rule.
template <class Op> long failalloc_walk_balanced(const allocbalance &b, Op op, long limit = 20000) {
  for (long k = 1; k <= limit; ++k) {
    long before = b.live();
    int status;
    {
      failalloc_scope scope(k);
      status = op();
    }
    if (!failalloc_fired()) return k - 1;
    if ((status != 0 && status != 1001 && status != -1001) || b.live() != before) return -k;
  }
  return -limit;
}
