#!/usr/bin/env perl
# Every source compiled against a precompiled header must also compile without it: the header
# brings in Qt's and GoogleTest's headers whole, so a source that uses a class it never includes
# builds here and fails with another compiler or without the header. Each such source of the
# compile database is parsed again (syntax only) by the same command without the header, after
# the build, whose generated files it reuses. A source is checked again only when its object was
# compiled again since it last passed, so after the first run the check costs next to nothing.
# Given a file that lists changed files (one path a line), only the sources that are among them
# or include one of them (as the build's dependency records say) are checked: a missing include
# comes in with a changed source or with a header that stopped including something.
# Usage: CheckIncludes.pl <build dir> [jobs] [changed files list]
use strict;
use warnings;
use Cwd qw(abs_path);
use File::Basename qw(dirname);
use File::Path qw(make_path);
use JSON::PP;
use POSIX qw(:sys_wait_h);
use Text::ParseWords qw(shellwords);

my ($build, $jobs, $changedList) = @ARGV;
die "usage: CheckIncludes.pl <build dir> [jobs] [changed files list]\n" unless defined $build;
$build = abs_path($build);
$jobs ||= 4;

# A path made absolute against `base` with "." and ".." taken out, without touching the disk.
sub Absolute {
  my ($path, $base) = @_;
  $path = "$base/$path" unless $path =~ /^\//;
  my @parts;
  for my $p (split /\/+/, $path) {
    next if $p eq '' || $p eq '.';
    if ($p eq '..') { pop @parts; next; }
    push @parts, $p;
  }
  return '/' . join('/', @parts);
}

# The changed files, and what each object was compiled from (ninja's dependency records).
my (%changed, %dependsOn);
if (defined $changedList) {
  open(my $list, '<', $changedList) or die "CheckIncludes: $changedList: $!\n";
  while (my $line = <$list>) {
    chomp $line;
    $changed{Absolute($line, abs_path('.'))} = 1 if $line ne '';
  }
  close $list;
  my $object;
  open(my $deps, '-|', 'ninja', '-C', $build, '-t', 'deps') or die "CheckIncludes: ninja: $!\n";
  while (my $line = <$deps>) {
    chomp $line;
    if ($line =~ /^(\S.*): #deps/) {
      $object = Absolute($1, $build);
    } elsif ($line =~ /^\s+(\S.*)$/ && defined $object) {
      $dependsOn{$object} = 1 if $changed{Absolute($1, $build)};
    }
  }
  close $deps;
}
my $database = "$build/compile_commands.json";
die "CheckIncludes: $database is missing (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)\n" unless -f $database;
open(my $in, '<', $database) or die "CheckIncludes: $database: $!\n";
my $entries = decode_json(do { local $/; <$in> });
close $in;
my $stamps = "$build/include-check";

my (@work, $candidates);
for my $e (@$entries) {
  my @args = exists $e->{arguments} ? @{$e->{arguments}} : shellwords($e->{command});
  # The compiler itself, after any launcher (env and its settings, ccache).
  my $at = 0;
  $at++ while $at < @args && ($args[$at] =~ /(^|\/)(env|ccache)$/ || $args[$at] =~ /^[A-Z_]+=/);
  @args = @args[$at .. $#args];
  my ($object, @plain, $header);
  for (my $i = 1; $i < @args; $i++) {
    my $a = $args[$i];
    if ($a eq '-include' && $i + 1 < @args && $args[$i + 1] =~ /cmake_pch[^\/]*\.hxx$/) {
      $header = $args[++$i];
      next;
    }
    if ($a eq '-o') { $object = $args[++$i]; next; }
    if ($a eq '-MF' || $a eq '-MT' || $a eq '-MQ') { $i++; next; }
    next if $a eq '-MD' || $a eq '-MMD' || $a eq '-Winvalid-pch';
    push @plain, $a;
  }
  next unless defined $header;
  next if $e->{file} =~ /cmake_pch[^\/]*\.cxx$/;
  $object = Absolute($object, $e->{directory}) if defined $object;
  # A batch of a unity build is checked source by source: one source's includes would serve
  # the next in the batch.
  my @sources = ($e->{file});
  if ($e->{file} =~ /\/unity_[^\/]*\.cxx$/ && open(my $batch, '<', $e->{file})) {
    @sources = map { /^\s*#\s*include\s+"([^"]+)"/ ? ($1) : () } <$batch>;
    close $batch;
  }
  for my $source (@sources) {
    $candidates++;
    next if defined $changedList && !$changed{Absolute($source, $e->{directory})} &&
            !(defined $object && $dependsOn{$object});
    my $stamp = "$stamps/" . ($source =~ s/^\///r) . '.ok';
    next if -f $stamp && defined $object && -f $object && -M $stamp <= -M $object;
    my @command = map { $_ eq $e->{file} ? $source : $_ } @plain;
    push @work, { dir => $e->{directory}, args => [$args[0], @command, '-fsyntax-only'], source => $source,
                  stamp => $stamp };
  }
}

my ($failed, %running) = (0);
my $reap = sub {
  my $pid = waitpid(-1, 0);
  return if $pid <= 0;
  my $job = delete $running{$pid};
  my $log = "$job->{stamp}.log";
  if ($? == 0) {
    unlink $log;
    if (open(my $ok, ">", $job->{stamp})) { close $ok; }
  } else {
    $failed++;
    print STDERR "CheckIncludes: $job->{source} does not compile without the precompiled header:\n";
    if (open(my $l, '<', $log)) { print STDERR <$l>; close $l; }
  }
};
for my $job (@work) {
  $reap->() while keys %running >= $jobs;
  make_path(dirname($job->{stamp}));
  unlink $job->{stamp};
  my $pid = fork();
  die "CheckIncludes: fork: $!\n" unless defined $pid;
  if ($pid == 0) {
    chdir $job->{dir} or exit 1;
    open(STDOUT, '>', "$job->{stamp}.log") or exit 1;
    open(STDERR, '>&', \*STDOUT) or exit 1;
    exec @{$job->{args}} or exit 1;
  }
  $running{$pid} = $job;
}
$reap->() while keys %running;
printf "CheckIncludes: %d of %d sources parsed again without the precompiled header%s\n", scalar(@work),
  $candidates // 0, $failed ? ", $failed failed" : '';
exit($failed ? 1 : 0);
