// What the tuning tool hands to its progress callback: five values, answered by the callback
// information query in order.
#pragma once

struct tunecbrec {
  double values[5];
};
