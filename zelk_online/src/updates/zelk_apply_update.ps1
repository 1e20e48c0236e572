# Puts a staged ZELK Online release in place once the program that started this
# script has ended, then starts the program again.
#
# The program waits for the start marker in the handshake file and ends itself
# once it sees it. Every file of the manifest is checked before anything is
# replaced: its path must stay below the install folder (the same rules the
# program reads manifest paths with), and its staged copy must have the signed
# size and SHA-256. Files that are replaced are kept aside until the whole
# release is in place, and put back when a step fails.
param(
    [Parameter(Mandatory = $true)][string]$InstallRoot,
    [Parameter(Mandatory = $true)][string]$StagingRoot,
    [Parameter(Mandatory = $true)][string]$ManifestPath,
    [Parameter(Mandatory = $true)][string]$PreviousManifestPath,
    [Parameter(Mandatory = $true)][string]$ExecutablePath,
    [Parameter(Mandatory = $true)][string]$LogPath,
    [Parameter(Mandatory = $true)][string]$HandshakePath,
    [Parameter(Mandatory = $true)][int]$ParentProcessId
)

Set-StrictMode -Version 2
$ErrorActionPreference = 'Stop'

$StartMarker = 'ZELK-UPDATER-STARTED'
$ParentExitTimeoutSeconds = 120
$Utf8 = New-Object System.Text.UTF8Encoding($false)

function Write-UpdateLog([string]$Message) {
    $stamp = (Get-Date).ToUniversalTime().ToString('yyyy-MM-ddTHH:mm:ss.fffZ')
    [System.IO.File]::AppendAllText($LogPath, "$stamp $Message`r`n", $Utf8)
}

function Test-SafeSegment([string]$Segment) {
    if ($Segment.Length -eq 0 -or $Segment -eq '.' -or $Segment -eq '..') { return $false }
    if ($Segment.EndsWith('.') -or $Segment.EndsWith(' ')) { return $false }
    foreach ($character in $Segment.ToCharArray()) {
        $allowed = ($character -cmatch '[A-Za-z0-9]') -or (" ._-+()[]~!@#$&',;=".IndexOf($character) -ge 0)
        if (-not $allowed) { return $false }
    }
    $stem = $Segment.Split('.')[0].TrimEnd(' ')
    return -not ($stem -match '^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$')
}

# The full path of a manifest entry below Root, or a failure when the entry
# could name anything outside it.
function Resolve-BelowRoot([string]$Root, [string]$RelativePath) {
    $normalised = $RelativePath.Trim().Replace('\', '/')
    if ($normalised.Length -eq 0 -or $normalised.StartsWith('/')) { throw "Unsafe manifest file path: $RelativePath" }
    foreach ($segment in $normalised.Split('/')) {
        if (-not (Test-SafeSegment $segment)) { throw "Unsafe manifest file path: $RelativePath" }
    }
    $rootFull = [System.IO.Path]::GetFullPath($Root).TrimEnd('\') + '\'
    $full = [System.IO.Path]::GetFullPath($rootFull + $normalised.Replace('/', '\'))
    if (-not $full.StartsWith($rootFull, [System.StringComparison]::OrdinalIgnoreCase)) {
        throw "Unsafe manifest file path: $RelativePath"
    }
    # A link or junction on the way could lead a write anywhere.
    $current = $rootFull.TrimEnd('\')
    foreach ($segment in $normalised.Split('/')) {
        $current = Join-Path $current $segment
        if (Test-Path -LiteralPath $current) {
            $item = Get-Item -LiteralPath $current -Force
            if ($item.Attributes -band [System.IO.FileAttributes]::ReparsePoint) {
                throw "Refused to follow the link $current"
            }
        } else {
            break
        }
    }
    return $full
}

function Get-Sha256([string]$Path) {
    return (Get-FileHash -LiteralPath $Path -Algorithm SHA256).Hash.ToLowerInvariant()
}

try {
    [System.IO.Directory]::CreateDirectory([System.IO.Path]::GetDirectoryName($LogPath)) | Out-Null
    Write-UpdateLog "Installer started for process $ParentProcessId."
    [System.IO.File]::WriteAllText($HandshakePath, $StartMarker, $Utf8)

    $parent = Get-Process -Id $ParentProcessId -ErrorAction SilentlyContinue
    if ($null -ne $parent) {
        if (-not $parent.WaitForExit($ParentExitTimeoutSeconds * 1000)) {
            throw "ZELK Online did not close within $ParentExitTimeoutSeconds seconds."
        }
    }
    Write-UpdateLog 'The program has closed.'

    $manifest = [System.IO.File]::ReadAllText($ManifestPath, $Utf8) | ConvertFrom-Json
    $stagedFiles = Join-Path $StagingRoot 'files'
    $entries = @()
    foreach ($file in @($manifest.files)) {
        $target = Resolve-BelowRoot $InstallRoot ([string]$file.path)
        $staged = Resolve-BelowRoot $stagedFiles ([string]$file.path)
        $expectedHash = ([string]$file.sha256).ToLowerInvariant()
        $unchanged = (Test-Path -LiteralPath $target -PathType Leaf) -and ((Get-Sha256 $target) -eq $expectedHash)
        if (-not $unchanged) {
            if (-not (Test-Path -LiteralPath $staged -PathType Leaf)) { throw "Staged file missing: $($file.path)" }
            if ((Get-Item -LiteralPath $staged).Length -ne [int64]$file.sizeBytes -or (Get-Sha256 $staged) -ne $expectedHash) {
                throw "Staged file does not match the signed release: $($file.path)"
            }
        }
        $entries += [pscustomobject]@{ Path = [string]$file.path; Target = $target; Staged = $staged; Unchanged = $unchanged }
    }
    Write-UpdateLog "Checked $($entries.Count) files of release $($manifest.version)."

    $backupRoot = Join-Path $StagingRoot 'previous'
    $replaced = New-Object System.Collections.ArrayList
    try {
        foreach ($entry in $entries) {
            if ($entry.Unchanged) { continue }
            [System.IO.Directory]::CreateDirectory([System.IO.Path]::GetDirectoryName($entry.Target)) | Out-Null
            $backup = $null
            if (Test-Path -LiteralPath $entry.Target -PathType Leaf) {
                $backup = Resolve-BelowRoot $backupRoot $entry.Path
                [System.IO.Directory]::CreateDirectory([System.IO.Path]::GetDirectoryName($backup)) | Out-Null
                Move-Item -LiteralPath $entry.Target -Destination $backup -Force
            }
            [void]$replaced.Add([pscustomobject]@{ Target = $entry.Target; Backup = $backup })
            Copy-Item -LiteralPath $entry.Staged -Destination $entry.Target -Force
        }
    } catch {
        Write-UpdateLog "Putting the release in place failed: $($_.Exception.Message) Restoring the previous files."
        for ($index = $replaced.Count - 1; $index -ge 0; $index--) {
            $item = $replaced[$index]
            if (Test-Path -LiteralPath $item.Target) { Remove-Item -LiteralPath $item.Target -Force }
            if ($null -ne $item.Backup) { Move-Item -LiteralPath $item.Backup -Destination $item.Target -Force }
        }
        throw
    }

    # The installed-files manifest is what the next update compares against.
    $previousFolder = [System.IO.Path]::GetDirectoryName($PreviousManifestPath)
    [System.IO.Directory]::CreateDirectory($previousFolder) | Out-Null
    [System.IO.File]::WriteAllText($PreviousManifestPath, [System.IO.File]::ReadAllText($ManifestPath, $Utf8), $Utf8)
    if (Test-Path -LiteralPath $backupRoot) { Remove-Item -LiteralPath $backupRoot -Recurse -Force }
    Write-UpdateLog "Release $($manifest.version) is in place."

    Start-Process -FilePath $ExecutablePath -WorkingDirectory $InstallRoot | Out-Null
    Write-UpdateLog 'ZELK Online started again.'
    exit 0
} catch {
    $message = $_.Exception.Message
    try { Write-UpdateLog "Update failed: $message" } catch { }
    [Console]::Error.WriteLine("Update failed: $message")
    if (Test-Path -LiteralPath $ExecutablePath) {
        try { Start-Process -FilePath $ExecutablePath -WorkingDirectory $InstallRoot | Out-Null } catch { }
    }
    exit 1
}
