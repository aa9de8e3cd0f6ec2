#!/usr/bin/perl
# The now-playing helper: runs the reader (or, for "test", the bus check) as its child and exits with
# the child's status. It stays the child's parent, so that the program that started it can tell its
# runs apart in the process table, and the child, which dies with its parent, never outlives it.
#
#   nowplaying-helper.pl FRAMEWORK TEST-PROGRAM (test | stream OPTIONS... | get)
use strict;
use warnings;
use POSIX ();

my ($framework, $test_program, $command, @options) = @ARGV;
exit 2 unless defined $command;

my @program;
if ($command eq 'test') {
    exit 2 if @options;
    @program = ($test_program);
} elsif ($command eq 'stream' || $command eq 'get') {
    @program = ("$framework/nowplaying-reader", $command, @options);
} else {
    exit 2;
}

my $parent = $$;
my $child = fork;
exit 1 unless defined $child;
if ($child == 0) {
    # "or" keeps the fallback within the exec statement, where perl expects it.
    exec { $program[0] } @program, "--parent-pid=$parent" or POSIX::_exit(127);
}

# Stopping the script stops the reader with it.
for my $signal (qw(TERM INT HUP)) {
    $SIG{$signal} = sub { kill $signal, $child };
}

my $ended;
do { $ended = waitpid($child, 0) } while ($ended == -1 && $!{EINTR});
exit 1 if $ended != $child;
exit(POSIX::WIFSIGNALED($?) ? 128 + POSIX::WTERMSIG($?) : POSIX::WEXITSTATUS($?));
