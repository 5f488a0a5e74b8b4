// The system's request that the program stop (SIGTERM, SIGINT), as a signal handler notes it.
// The saver catches it from its first moment, so that a request during start-up ends the
// program where it stands instead of killing it; the roads that never listen give the
// signals their default action back.
#pragma once

// Installs the handler: from now on a request is only noted.
void CatchStopRequests();
// The default action again, unless a listener holds the signals; false when a request had
// come already.
bool ReleaseStopRequests();
// True from the moment a request arrived.
bool StopRequested();

// A listener: the handler also writes one byte into `write_fd`; a request noted before is
// written at once. Without a listener (-1) the signals keep the handler when they were
// caught from the start, else get their default action.
void ListenForStopRequests(int write_fd);
void StopListening();
// Forgets a request noted while nobody caught the signals from the start.
void ForgetStopRequest();
